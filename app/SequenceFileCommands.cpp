/*
 * Runs the file panels for reading and writing the numerical sequence. Each command describes its
 * panel in a PanelKind; beginPanel() builds the dialog from it and returns, and the finished
 * signal later calls the callback named there. Writing passes through beginSavePanel() first,
 * which stops on an empty table, and afterwards through chosenSavePath() and saveTo(), which both
 * formats share. The sequence box does the actual reading and writing, while this class checks
 * names and reports the outcome in the status bar.
 */
#include "app/SequenceFileCommands.h"

#include "panels/FileDialogs.h"
#include "panels/MessageSheets.h"
#include "panels/VNByNumericalSequenceBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>

namespace vornik::app {

namespace {

const QString xmlExtension = QStringLiteral("xml");
const QString plainTextExtension = QStringLiteral("txt");

// Only the part after the last dot counts, in either case: “a.XML” is an XML name, “a.xml.bak” is
// not.
bool hasExtension(const QString& path, const QString& extension)
{
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

} // namespace

SequenceFileCommands::SequenceFileCommands(QWidget* mainWindow,
                                           panels::VNByNumericalSequenceBox* sequenceBox,
                                           panels::MessageSheets* sheets, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_sequenceBox(sequenceBox), m_sheets(sheets)
{
    // The three objects are used without further null checks and are not owned here, so they must
    // outlive the commands.
    Q_ASSERT(m_mainWindow && m_sequenceBox && m_sheets);
}

void SequenceFileCommands::readNumericalSequenceFromXML()
{
    // The false marks an open panel. The extension is not used by beginPanel() in that case;
    // openPanelDidEnd() checks it itself.
    beginPanel({"readNumericalSequenceFromXMLPanel", tr("Read numerical sequence from XML..."),
                tr("XML sequence files (*.xml)"), xmlExtension, false,
                &SequenceFileCommands::openPanelDidEnd});
}

void SequenceFileCommands::writeNumericalSequenceToXML()
{
    beginSavePanel({"writeNumericalSequenceToXMLPanel", tr("Write numerical sequence to XML..."),
                    tr("XML sequence files (*.xml)"), xmlExtension, true,
                    &SequenceFileCommands::saveToXMLPanelDidEnd});
}

void SequenceFileCommands::writeNumericalSequenceToPlainText()
{
    beginSavePanel({"writeNumericalSequenceToPlainTextPanel",
                    tr("Write numerical sequence to plain text..."), tr("Plain text files (*.txt)"),
                    plainTextExtension, true, &SequenceFileCommands::saveToPlainTextPanelDidEnd});
}

void SequenceFileCommands::beginSavePanel(const PanelKind& kind)
{
    // The table, not the list, says whether there is anything to write.
    if (m_sequenceBox->mathematicalOperationTableView()->model()->rowCount() == 0) {
        say(tr("No sequence file was written: the numerical sequence holds no operation"));
        m_sheets->present(panels::SheetTag::EmptyNumericalSequence);
        return;
    }
    beginPanel(kind);
}

void SequenceFileCommands::beginPanel(const PanelKind& kind)
{
    auto* panel = panels::newFileDialog(m_mainWindow, kind.title);
    panel->setObjectName(QString::fromLatin1(kind.objectName));
    // The panel is made anew for each command and deletes itself after closing. Deletion is
    // deferred, so the callback can still ask it for the chosen files.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(kind.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening demands a file that exists; saving accepts a new name as well.
    panel->setFileMode(kind.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    panel->setNameFilter(kind.nameFilter);
    if (kind.saving)
        panel->setDefaultSuffix(kind.extension);
    // Copied because kind refers to a temporary of the calling command, which is gone by the time
    // the panel finishes.
    const Callback callback = kind.callback;
    // With this as the context object, the connection ends if the commands are destroyed while the
    // panel is still open.
    connect(panel, &QFileDialog::finished, this,
            [this, panel, callback](int resultCode) { (this->*callback)(panel, resultCode); });
    panel->open();
}

void SequenceFileCommands::openPanelDidEnd(QFileDialog* panel, int resultCode)
{
    const QStringList chosen = panel->selectedFiles();
    // Even an accepted panel may give an empty list, and first() must not be called on one.
    if (resultCode != QDialog::Accepted || chosen.isEmpty()) {
        say(tr("No sequence file was read: none was chosen"));
        return;
    }
    const QString path = chosen.first();
    const QString name = QFileInfo(path).fileName();
    // The file can disappear between the choice in the panel and this point.
    if (!QFileInfo::exists(path)) {
        say(tr("“%1” was not read: it is not there any more").arg(name));
        return;
    }
    // A name typed into the panel can get past its filter.
    if (!hasExtension(path, xmlExtension)) {
        m_sheets->presentFailure(panels::FailedAction::ReadSequenceFile,
                                 tr("“%1” was not read: only XML sequence files, whose names end "
                                    "in “.xml”, can be read.")
                                     .arg(name));
        say(tr("“%1” was not read: its name does not end in “.xml”").arg(name));
        return;
    }
    if (!m_sequenceBox->loadXMLData(path)) {
        say(tr("“%1” was not read; the numerical sequence is as it was").arg(name));
        return;
    }
    // Counted after loading, so the number is that of the sequence now in the box; 1 needs its own
    // wording.
    const qsizetype count = m_sequenceBox->numericalSequenceMutableArray().size();
    say(count == 1
            ? tr("Read the numerical sequence from “%1”: 1 operation").arg(name)
            : tr("Read the numerical sequence from “%1”: %2 operations").arg(name).arg(count));
}

void SequenceFileCommands::saveToXMLPanelDidEnd(QFileDialog* panel, int resultCode)
{
    if (resultCode != QDialog::Accepted) {
        say(tr("No sequence file was written: no name was chosen"));
        return;
    }
    // chosenSavePath() may return an empty path, which saveTo() handles, so there is no check
    // here.
    saveTo(chosenSavePath(panel, xmlExtension), &panels::VNByNumericalSequenceBox::saveXMLData);
}

void SequenceFileCommands::saveToPlainTextPanelDidEnd(QFileDialog* panel, int resultCode)
{
    if (resultCode != QDialog::Accepted) {
        say(tr("No sequence file was written: no name was chosen"));
        return;
    }
    saveTo(chosenSavePath(panel, plainTextExtension),
           &panels::VNByNumericalSequenceBox::savePlainTextData);
}

// The member pointer selects the format; naming, reporting and the empty path are the same for
// both.
void SequenceFileCommands::saveTo(const QString& path,
                                  bool (panels::VNByNumericalSequenceBox::*save)(const QString&))
{
    // Empty means that no file was chosen or that chosenSavePath() refused the name. In the second
    // case the failure sheet is already open and this adds just the status line.
    if (path.isEmpty()) {
        say(tr("No sequence file was written"));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    if ((m_sequenceBox->*save)(path))
        say(tr("Wrote the numerical sequence to “%1”").arg(name));
    else
        say(tr("“%1” was not written").arg(name));
}

void SequenceFileCommands::say(const QString& line)
{
    // The line is dropped without notice if the window is not a QMainWindow.
    if (auto* window = qobject_cast<QMainWindow*>(m_mainWindow))
        window->statusBar()->showMessage(line);
}

QString SequenceFileCommands::chosenSavePath(QFileDialog* panel, const QString& extension)
{
    const QStringList chosen = panel->selectedFiles();
    if (chosen.isEmpty())
        return {};
    // The panel adds the extension to a name without one; a name with
    // another extension gets it here.
    const QString path = chosen.first();
    if (hasExtension(path, extension))
        return path;
    // The extension is appended, not exchanged: “seq.dat” becomes “seq.dat.xml” when writing XML.
    const QString extended = path + u'.' + extension;
    // The panel could only ask about replacing “seq.dat”. If “seq.dat.xml” exists, the user has
    // not agreed to lose it, so nothing is written.
    if (QFileInfo::exists(extended)) {
        m_sheets->presentFailure(
            panels::FailedAction::WriteSequenceFile,
            tr("The sequence was not written: “%1” already exists, and the "
               "panel asked only about “%2”. Choose the name again.")
                .arg(QFileInfo(extended).fileName(), QFileInfo(path).fileName()));
        return {};
    }
    return extended;
}

} // namespace vornik::app
