#include "panels/FileCommands.h"

#include "cipher/FileCipherJob.h"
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
#include <QTimer>

namespace vornik::panels {

using cipher::CipherDirection;
using cipher::FileCipherJob;
using cipher::FileRun;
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
             wiring.destinationTextView && wiring.sheets && wiring.guard);
    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::fileDropped, this,
            [this](const QString& path) { openFile(FileRun::forName(path)); });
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

bool FileCommands::begin()
{
    // One run at a time, whatever started the one that lives.
    if (m_busy || !m_wiring.guard->tryClaim())
        return false;
    if (passwordIsEmpty()) {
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

void FileCommands::openFile(const FileRun& file)
{
    if (!begin())
        return;
    take(file);
}

void FileCommands::encryptFilePanelDidEnd(const std::optional<QString>& path)
{
    // A cancelled panel: nothing happens.
    if (!path) {
        end();
        return;
    }
    take(FileRun::of(CipherDirection::Encrypt, *path));
}

void FileCommands::decryptFilePanelDidEnd(const std::optional<QString>& path)
{
    if (!path) {
        end();
        return;
    }
    take(FileRun::of(CipherDirection::Decrypt, *path));
}

void FileCommands::take(const FileRun& file)
{
    // A file gone meanwhile: nothing happens.
    if (!QFileInfo::exists(file.source)) {
        end();
        return;
    }
    // By the name alone, case included: the content is never looked at.
    const bool named = cipher::hasCryptExtension(file.source);
    if (file.encrypts() && named) {
        show(FileStatusLines::alreadyEncrypted(file.source));
        end();
        return;
    }
    if (!file.encrypts() && !named) {
        end();
        return;
    }
    runUnlessItWouldReplace(file);
}

void FileCommands::runUnlessItWouldReplace(const FileRun& file)
{
    if (!wouldReplace(file.destination)) {
        run(file);
        return;
    }
    askToReplace(file.destination, [this, file](bool replace) {
        if (replace)
            run(file);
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

void FileCommands::run(const FileRun& file)
{
    // The field is read again now, and its text goes to the tool as it is.
    const QString password = m_passwordField ? m_passwordField->text() : QString();
    FileProgressWaiter waiter(m_wiring.window, m_dialogDelay);
    FileCipherJob job(m_tools);
    connect(&job, &FileCipherJob::progressed, &waiter, &FileProgressWaiter::setProgress);
    const cipher::FileCipherResult result = job.run(file, password, &waiter);
    show(result.succeeded() ? file.succeededLines() : file.failedLines(result.failureReason()));
    end();
}

void FileCommands::show(const FileStatusLines& lines)
{
    // Each line replaces the whole text of its view, the source view first.
    // Each as one undoable step: Undo brings back what the user had typed.
    replaceWholeText(m_sourceTextView, lines.sourceLine);
    replaceWholeText(m_destinationTextView, lines.destinationLine);
}

void FileCommands::end()
{
    m_busy = false;
    m_wiring.guard->release();
    emit commandEnded();
}

} // namespace vornik::panels
