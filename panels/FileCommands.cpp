#include "panels/FileCommands.h"

#include "cipher/FileCipherJob.h"
#include "cipher/NativeFileNames.h"
#include "panels/FileChooser.h"
#include "panels/FileDropTarget.h"
#include "panels/FileProgressWaiter.h"
#include "panels/MessageSheets.h"
#include "panels/RunGuard.h"
#include "panels/ViewText.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace vornik::panels {

using cipher::CipherDirection;
using cipher::FileCipherJob;
using cipher::FileRun;
using cipher::FileStatusLines;

namespace {

// Something is there that a run would replace. A folder of that name is
// not offered for replacing: the run fails on it and says so.
bool wouldReplace(const QByteArray& destination)
{
    const cipher::NativeFileStatus status = cipher::statusOf(destination);
    return status.isSymLink || (status.exists && !status.isDirectory);
}

QString fileNameOf(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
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
             wiring.destinationTextView && wiring.sheets && wiring.guard);
    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::fileDropped, this,
            [this](const QByteArray& path) { openFile(FileRun::forNativeName(path)); });
    // A file dropped while any run lives is not taken: the window is not
    // ready for it, and the drag goes on as if the window took no files.
    connect(wiring.guard, &RunGuard::runningChanged, m_dropTarget,
            [this](bool running) { m_dropTarget->setEnabled(!running); });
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

bool FileCommands::begin(CipherDirection direction)
{
    // One run at a time, whatever started the one that lives.
    if (m_busy || !m_wiring.guard->tryClaim())
        return false;
    if (passwordIsEmpty()) {
        say(direction == CipherDirection::Encrypt
                ? tr("No file was encrypted: no password has been typed")
                : tr("No file was decrypted: no password has been typed"));
        m_wiring.guard->release();
        emit commandEnded();
        return false;
    }
    m_busy = true;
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
    if (!begin(direction))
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

void FileCommands::openFile(const FileRun& file)
{
    if (!begin(file.direction))
        return;
    take(file);
}

void FileCommands::encryptFilePanelDidEnd(const std::optional<QString>& path)
{
    takeChosen(CipherDirection::Encrypt, path);
}

void FileCommands::decryptFilePanelDidEnd(const std::optional<QString>& path)
{
    takeChosen(CipherDirection::Decrypt, path);
}

void FileCommands::takeChosen(CipherDirection direction, const std::optional<QString>& path)
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    // A cancelled panel: nothing happens.
    if (!path) {
        say(encrypting ? tr("No file was encrypted: none was chosen")
                       : tr("No file was decrypted: none was chosen"));
        end();
        return;
    }
    // The panel shows names as text; the file is the one whose bytes they
    // stand for, and never another that reads the same.
    const cipher::NativeNameSearch chosen = cipher::findShownPath(*path);
    if (chosen.outcome == cipher::NativeNameSearch::Outcome::Ambiguous) {
        const QString refusal =
            tr("“%1” was not taken: its name is not valid text, and another file in its folder "
               "has a name that reads the same, so which of them was chosen cannot be told. "
               "Rename one of them.")
                .arg(fileNameOf(*path));
        say(refusal);
        m_wiring.sheets->presentFailure(
            encrypting ? FailedAction::EncryptFile : FailedAction::DecryptFile, refusal);
        end();
        return;
    }
    take(chosen.found() ? FileRun::ofNative(direction, chosen.native)
                        : FileRun::of(direction, *path));
}

void FileCommands::take(const FileRun& file)
{
    const QString name = fileNameOf(file.source);
    const cipher::NativeFileStatus source = cipher::statusOf(file.sourceBytes());
    // A file gone meanwhile: nothing happens.
    if (!source.exists) {
        say(file.encrypts() ? tr("“%1” was not encrypted: it is not there any more").arg(name)
                            : tr("“%1” was not decrypted: it is not there any more").arg(name));
        end();
        return;
    }
    // By the name alone, case included: the content is never looked at.
    const bool named = cipher::hasCryptExtension(file.source);
    if (file.encrypts() && named) {
        show(FileStatusLines::alreadyEncrypted(file.source));
        say(tr("“%1” was not encrypted: its name says it is encrypted already").arg(name));
        end();
        return;
    }
    if (!file.encrypts() && !named) {
        say(tr("“%1” was not decrypted: only a file whose name ends in “.crypt” is decrypted")
                .arg(name));
        end();
        return;
    }
    // Before any question: what the run would only fail on.
    if (!source.isRegularFile || !source.isReadable) {
        reportFailure(file, cipher::CipherFailure::InputOutput,
                      source.isRegularFile ? tr("%1 cannot be read").arg(file.source)
                                           : tr("%1 is not a regular file").arg(file.source));
        end();
        return;
    }
    runUnlessItWouldReplace(file);
}

void FileCommands::runUnlessItWouldReplace(const FileRun& file)
{
    if (!wouldReplace(file.destinationBytes())) {
        run(file);
        return;
    }
    askToReplace(file.destination, [this, file](bool replace) {
        if (replace) {
            run(file);
            return;
        }
        const QString kept = fileNameOf(file.destination);
        say(file.encrypts() ? tr("“%1” was kept; nothing was encrypted").arg(kept)
                            : tr("“%1” was kept; nothing was decrypted").arg(kept));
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

void FileCommands::run(const FileRun& file)
{
    // The field is read again now, and its text goes to the tool as it is.
    const QString password = m_passwordField ? m_passwordField->text() : QString();
    FileProgressWaiter waiter(m_wiring.window, m_dialogDelay);
    FileCipherJob job(m_tools);
    connect(&job, &FileCipherJob::progressed, &waiter, &FileProgressWaiter::setProgress);
    const cipher::FileCipherResult result = job.run(file, password, &waiter);
    if (!result.succeeded()) {
        reportFailure(file, result.failure, result.detail);
        end();
        return;
    }
    show(file.succeededLines());
    const QString from = fileNameOf(file.source);
    const QString to = fileNameOf(file.destination);
    QString done = file.encrypts() ? tr("Encrypted “%1” to “%2”").arg(from, to)
                                   : tr("Decrypted “%1” to “%2”").arg(from, to);
    // A warning of the tool belongs here, with the run it came from.
    for (const QString& warning : result.warnings)
        done += tr("; warning: %1").arg(warning);
    say(done);
    end();
}

void FileCommands::reportFailure(const FileRun& file, cipher::CipherFailure failure,
                                 const QString& detail)
{
    const QString reason = cipher::failureReason(failure, cipher::CipherSubject::File, detail);
    show(file.failedLines(reason));
    const QString name = fileNameOf(file.source);
    if (failure == cipher::CipherFailure::Cancelled) {
        say(tr("Cancelled: “%1” was not written").arg(fileNameOf(file.destination)));
        return;
    }
    say(file.encrypts() ? tr("“%1” was not encrypted: %2").arg(name, reason)
                        : tr("“%1” was not decrypted: %2").arg(name, reason));
    m_wiring.sheets->presentFailure(
        file.encrypts() ? FailedAction::EncryptFile : FailedAction::DecryptFile,
        tr("%1\nFile: %2")
            .arg(cipher::failureSentence(failure, cipher::CipherSubject::File, detail),
                 file.source));
}

void FileCommands::show(const FileStatusLines& lines)
{
    // Each line replaces the whole text of its view, the source view first.
    // Each as one undoable step: Undo brings back what the user had typed.
    replaceWholeText(m_sourceTextView, lines.sourceLine);
    replaceWholeText(m_destinationTextView, lines.destinationLine);
}

void FileCommands::say(const QString& line)
{
    if (m_wiring.statusBar)
        m_wiring.statusBar->showMessage(line);
}

void FileCommands::end()
{
    m_busy = false;
    m_wiring.guard->release();
    emit commandEnded();
}

} // namespace vornik::panels
