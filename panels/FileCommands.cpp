#include "panels/FileCommands.h"

#include "cipher/FileCipherJob.h"
#include "panels/FileChooser.h"
#include "panels/FileDropTarget.h"
#include "panels/FileProgressWaiter.h"
#include "panels/MessageSheets.h"
#include "panels/ViewText.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vornik::panels {

using cipher::CipherDirection;
using cipher::FileCipherJob;
using cipher::FileStatusLines;

namespace {

// Something is there that a run would replace. A folder of that name is
// not offered for replacing: the run fails on it and says so.
bool wouldReplace(const QString& destination)
{
    const QFileInfo info(destination);
    return info.isSymLink() || (info.exists() && !info.isDir());
}

} // namespace

FileCommands::FileCommands(cipher::ToolPaths tools, const Wiring& wiring, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_wiring(wiring),
      m_passwordField(wiring.passwordField), m_sourceTextView(wiring.sourceTextView),
      m_destinationTextView(wiring.destinationTextView),
      m_chooser(std::make_unique<OpenPanelFileChooser>(wiring.window)),
      m_dialogDelay(FileProgressWaiter::defaultDialogDelay)
{
    Q_ASSERT(wiring.window && wiring.passwordField && wiring.sourceTextView &&
             wiring.destinationTextView && wiring.sheets);
    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::fileDropped, this, &FileCommands::openFile);
}

FileCommands::~FileCommands()
{
    // Nothing calls back into a gone object: the chooser closes its panel.
    m_chooser.reset();
    delete m_question.data();
}

void FileCommands::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    m_chooser = std::move(chooser);
}

void FileCommands::encryptFileMenuItemClicked()
{
    chooseFile(CipherDirection::Encrypt);
}

void FileCommands::decryptFileMenuItemClicked()
{
    chooseFile(CipherDirection::Decrypt);
}

bool FileCommands::begin()
{
    // One command at a time; the window is blocked meanwhile in any case.
    if (m_busy)
        return false;
    if (passwordIsEmpty()) {
        emit commandEnded();
        return false;
    }
    setBusy(true);
    return true;
}

bool FileCommands::passwordIsEmpty()
{
    if (m_passwordField && !m_passwordField->text().isEmpty())
        return false;
    m_wiring.sheets->present(SheetTag::EmptyPassword);
    return true;
}

void FileCommands::chooseFile(CipherDirection direction)
{
    if (!begin())
        return;
    const bool encrypting = direction == CipherDirection::Encrypt;
    m_chooser->chooseFile(encrypting ? FilePurpose::Encrypt : FilePurpose::Decrypt,
                          [this, encrypting](const std::optional<QString>& path) {
                              if (encrypting)
                                  encryptFilePanelDidEnd(path);
                              else
                                  decryptFilePanelDidEnd(path);
                          });
}

void FileCommands::openFile(const QString& path)
{
    if (!begin())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (FileCipherJob::hasCryptExtension(absolute))
        decryptFilePanelDidEnd(absolute);
    else
        encryptFilePanelDidEnd(absolute);
}

void FileCommands::encryptFilePanelDidEnd(const std::optional<QString>& path)
{
    // A cancelled panel, or a file gone meanwhile: nothing happens.
    if (!path || !QFileInfo::exists(*path)) {
        end();
        return;
    }
    // By the name alone, case included: the content is never looked at.
    if (FileCipherJob::hasCryptExtension(*path)) {
        show(FileStatusLines::alreadyEncrypted(*path));
        end();
        return;
    }
    runUnlessItWouldReplace(CipherDirection::Encrypt, *path);
}

void FileCommands::decryptFilePanelDidEnd(const std::optional<QString>& path)
{
    if (!path || !QFileInfo::exists(*path) || !FileCipherJob::hasCryptExtension(*path)) {
        end();
        return;
    }
    runUnlessItWouldReplace(CipherDirection::Decrypt, *path);
}

void FileCommands::runUnlessItWouldReplace(CipherDirection direction, const QString& path)
{
    const QString destination = FileCipherJob::destinationPath(direction, path);
    if (!wouldReplace(destination)) {
        run(direction, path);
        return;
    }
    askToReplace(destination, [this, direction, path](bool replace) {
        if (replace)
            run(direction, path);
        else
            end();
    });
}

void FileCommands::askToReplace(const QString& destination,
                                std::function<void(bool replace)> answer)
{
    const QFileInfo file(destination);
    auto* question = new QMessageBox(QMessageBox::Question, tr("Replace File"),
                                     tr("A file named “%1” already exists in “%2”. Replace it?")
                                         .arg(file.fileName(), file.absolutePath()),
                                     QMessageBox::Yes | QMessageBox::No, m_wiring.window);
    question->setObjectName(QStringLiteral("replaceQuestion"));
    question->setInformativeText(
        tr("It is replaced only once the new file has been written completely."));
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    question->setWindowModality(Qt::WindowModal);
    // The buttons say what they do; a screen reader reads the same words.
    question->button(QMessageBox::Yes)->setText(tr("&Replace"));
    question->button(QMessageBox::No)->setText(tr("&Keep the Existing File"));
    m_question = question;

    connect(question, &QMessageBox::finished, this, [this, question, answer = std::move(answer)] {
        const bool replace = question->clickedButton() == question->button(QMessageBox::Yes);
        question->deleteLater();
        // Answered once the question has closed, not from inside it.
        QTimer::singleShot(0, this, [answer, replace] { answer(replace); });
    });
    question->open();
}

void FileCommands::run(CipherDirection direction, const QString& path)
{
    // The field is read again now, and its text goes to the tool as it is.
    const QString password = m_passwordField ? m_passwordField->text() : QString();
    FileProgressWaiter waiter(m_wiring.window, m_dialogDelay);
    FileCipherJob job(m_tools);
    connect(&job, &FileCipherJob::progressed, &waiter, &FileProgressWaiter::setProgress);
    const cipher::FileCipherResult result = job.run(direction, password, path, &waiter);

    if (!result.succeeded())
        show(FileStatusLines::failed(direction, path, result.failureReason()));
    else if (direction == CipherDirection::Encrypt)
        show(FileStatusLines::encrypted(path));
    else
        show(FileStatusLines::decrypted(path));
    end();
}

void FileCommands::show(const FileStatusLines& lines)
{
    // Each line replaces the whole text of its view, the source view first.
    // Each as one undoable step: Undo brings back what the user had typed.
    replaceWholeText(m_sourceTextView, lines.sourceLine);
    replaceWholeText(m_destinationTextView, lines.destinationLine);
}

void FileCommands::setBusy(bool busy)
{
    m_busy = busy;
    // A file dropped meanwhile is not taken: the window is not ready for it.
    m_dropTarget->setEnabled(!busy);
}

void FileCommands::end()
{
    setBusy(false);
    emit commandEnded();
}

} // namespace vornik::panels
