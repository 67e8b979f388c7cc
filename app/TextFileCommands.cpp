/*
 * Adds two commands to the File menu, one loading a text file into the source view and one writing
 * the destination view's text to a file. Each command only opens its panel and returns; the
 * panel's finished signal leads to an end handler, which passes the first chosen path to
 * openTextFile or saveResultTo. Those two report through the failure sheet and the status bar. The
 * name of the last opened file is remembered and feeds the name suggested for a save.
 */
#include "app/TextFileCommands.h"

#include "app/TextFile.h"
#include "cipher/EncryptedNames.h"
#include "cipher/EncryptedText.h"
#include "panels/FileDialogs.h"
#include "panels/MessageSheets.h"
#include "panels/RunFeedback.h"
#include "panels/ViewText.h"
#include "text/CodePoints.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>

namespace vornik::app {

namespace {

const QString cryptSuffix = QStringLiteral(".crypt");

} // namespace

TextFileCommands::TextFileCommands(const Wiring& wiring, QObject* parent)
    : QObject(parent), m_wiring(wiring)
{
    // insertBefore is left out of the check because it may be null: the two actions then go to the
    // end of the menu, with no separator after them.
    Q_ASSERT(wiring.window && wiring.fileMenu && wiring.sourceTextView &&
             wiring.destinationTextView && wiring.sheets && wiring.followOpenedText);
    m_openText = new QAction(tr("Open &Text…"), this);
    m_openText->setObjectName(QStringLiteral("openTextMenuItem"));
    m_openText->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_openText->setStatusTip(tr("Puts the content of a text file into the source text view"));
    m_saveResultAs = new QAction(tr("Save Result &As…"), this);
    m_saveResultAs->setObjectName(QStringLiteral("saveResultAsMenuItem"));
    m_saveResultAs->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    m_saveResultAs->setStatusTip(tr("Writes the destination text to a file"));
    m_wiring.fileMenu->insertActions(wiring.insertBefore, {m_openText, m_saveResultAs});
    if (wiring.insertBefore)
        m_wiring.fileMenu->insertSeparator(wiring.insertBefore);

    connect(m_openText, &QAction::triggered, this, &TextFileCommands::openText);
    connect(m_saveResultAs, &QAction::triggered, this, &TextFileCommands::saveResultAs);
    connect(m_wiring.destinationTextView, &QPlainTextEdit::textChanged, this,
            &TextFileCommands::updateSaveResultAs);
    // textChanged reports only later changes, so the state at the start is set here.
    updateSaveResultAs();
}

void TextFileCommands::updateSaveResultAs()
{
    m_saveResultAs->setEnabled(!m_wiring.destinationTextView->document()->isEmpty());
}

void TextFileCommands::openText()
{
    auto* panel = panels::newFileDialog(m_wiring.window, tr("Open text..."));
    panel->setObjectName(QStringLiteral("openTextPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilters({tr("Text files (*.txt *.crypt *.asc *.md)"), tr("All Files (*)")});
    // Deletion on close is deferred to the event loop, so the panel still exists when this handler
    // reads its selection.
    connect(panel, &QFileDialog::finished, this,
            [this, panel](int resultCode) { openPanelDidEnd(panel, resultCode); });
    panel->open();
}

void TextFileCommands::saveResultAs()
{
    // The method can be called without the action, so the disabled menu item alone does not keep
    // an empty result out.
    if (m_wiring.destinationTextView->document()->isEmpty())
        return;
    auto* panel = panels::newFileDialog(m_wiring.window, tr("Save result as..."));
    panel->setObjectName(QStringLiteral("saveResultAsPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    if (const QString name = suggestedResultName(); !name.isEmpty())
        panel->selectFile(QDir::home().filePath(name));
    connect(panel, &QFileDialog::finished, this,
            [this, panel](int resultCode) { savePanelDidEnd(panel, resultCode); });
    panel->open();
}

void TextFileCommands::openPanelDidEnd(QFileDialog* panel, int resultCode)
{
    const QStringList chosen = panel->selectedFiles();
    if (resultCode == QDialog::Accepted && !chosen.isEmpty())
        openTextFile(chosen.first());
}

void TextFileCommands::savePanelDidEnd(QFileDialog* panel, int resultCode)
{
    // A dismissed panel may still have a selection, so the result code is checked as well as the
    // list.
    const QStringList chosen = panel->selectedFiles();
    if (resultCode == QDialog::Accepted && !chosen.isEmpty())
        saveResultTo(chosen.first());
}

bool TextFileCommands::openTextFile(const QString& path)
{
    const TextFile::Read read = TextFile::read(path);
    if (!read.text) {
        m_wiring.sheets->presentFailure(panels::FailedAction::OpenTextFile, read.failure);
        // The source view keeps its text; the line of an earlier command goes.
        m_wiring.window->statusBar()->showMessage(
            tr("“%1” was not opened").arg(QFileInfo(path).fileName()));
        return false;
    }
    panels::replaceWholeText(m_wiring.sourceTextView, *read.text);
    // Set only after a successful read, so a refused file leaves the earlier name in place along
    // with the earlier text.
    m_openedName = QFileInfo(path).fileName();
    const QString characters = QLocale().toString(vornik::text::characterCount(*read.text));
    // One arg call with all three values fills the places in a single pass, so a “%2” within a
    // file name is shown as it is. The source view already holds the new text when
    // followOpenedText is called.
    m_wiring.window->statusBar()->showMessage(
        tr("Opened “%1”: %2 characters. %3")
            .arg(m_openedName, characters, m_wiring.followOpenedText(*read.text)));
    return true;
}

bool TextFileCommands::saveResultTo(const QString& path)
{
    // Read once, after the panel has closed, so the text written and the text counted for the
    // status bar are the same.
    const QString result = panels::plainTextOf(m_wiring.destinationTextView);
    if (const std::optional<QString> failure = TextFile::write(path, result)) {
        m_wiring.sheets->presentFailure(
            panels::FailedAction::SaveResult,
            tr("The result was not saved to “%1”: %2.").arg(QFileInfo(path).fileName(), *failure));
        m_wiring.window->statusBar()->showMessage(
            tr("The result was not saved to “%1”").arg(QFileInfo(path).fileName()));
        return false;
    }
    m_wiring.window->statusBar()->showMessage(
        tr("Saved the result to “%1”: %2 characters")
            .arg(QFileInfo(path).fileName(),
                 QLocale().toString(vornik::text::characterCount(result))));
    return true;
}

// Looks at the result's content first, then at the opened name. After opening notes.txt, an
// encrypted result suggests notes.txt.crypt, or notes.txt.age in age's armor; with nothing opened,
// the translated “text” stands in for the name. A name already ending in the suffix does not get
// it twice.
QString TextFileCommands::suggestedResultName() const
{
    const QString result = panels::plainTextOf(m_wiring.destinationTextView);
    // The opened name's own extension of an encrypted file, if it has one.
    const qsizetype extension = cipher::encryptedExtensionLength(m_openedName.toUtf8());
    if (cipher::isEncryptedText(result)) {
        const QString name = m_openedName.isEmpty() ? tr("text") : m_openedName;
        // age's armor is an age file as it is: NAME.age, as age names it.
        const bool age =
            cipher::announcedEncryptedTextForm(result) == cipher::EncryptedTextForm::AgeArmor;
        const QString suffix = age ? QStringLiteral(".age") : cryptSuffix;
        return name.endsWith(suffix) ? name : name + suffix;
    }
    // With an extension length of 6, notes.txt.crypt (15 characters) becomes notes.txt. A name
    // that is nothing but the extension would end up empty, so it gives no suggestion.
    if (extension > 0 && m_openedName.size() > extension)
        return m_openedName.chopped(extension);
    return {};
}

} // namespace vornik::app
