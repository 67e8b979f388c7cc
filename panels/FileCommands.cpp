#include "panels/FileCommands.h"

#include "cipher/FileBatchJob.h"
#include "cipher/FileCipherJob.h"
#include "panels/DesktopNotifier.h"
#include "panels/FileChooser.h"
#include "panels/FileDropTarget.h"
#include "panels/FileProgressWaiter.h"
#include "panels/MessageSheets.h"
#include "panels/RunGuard.h"
#include "panels/ViewText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace vornik::panels {

using cipher::BatchPlan;
using cipher::BatchReport;
using cipher::CipherDirection;
using cipher::FileCipherJob;
using cipher::FileRun;
using cipher::FileStatusLines;

using cipher::wouldReplace;

FileCommands::FileCommands(cipher::ToolPaths tools, const Wiring& wiring, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_wiring(wiring),
      m_passwordField(wiring.passwordField), m_sourceTextView(wiring.sourceTextView),
      m_destinationTextView(wiring.destinationTextView),
      m_chooser(std::make_unique<OpenPanelFileChooser>(wiring.window)),
      m_statusBar(wiring.statusBar),
      m_notifier(std::make_unique<SessionBusNotifier>(QGuiApplication::desktopFileName())),
      m_dialogDelay(FileProgressWaiter::defaultDialogDelay)
{
    Q_ASSERT(wiring.window && wiring.passwordField && wiring.sourceTextView &&
             wiring.destinationTextView && wiring.sheets && wiring.guard);
    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::pathsDropped, this, &FileCommands::openFiles);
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
    delete m_existingQuestion.data();
}

void FileCommands::setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier)
{
    m_notifier = std::move(notifier);
}

void FileCommands::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    m_chooser = std::move(chooser);
}

void FileCommands::encryptFileMenuItemClicked()
{
    chooseFiles(CipherDirection::Encrypt);
}

void FileCommands::decryptFileMenuItemClicked()
{
    chooseFiles(CipherDirection::Decrypt);
}

void FileCommands::encryptFolderMenuItemClicked()
{
    chooseFolder(CipherDirection::Encrypt);
}

void FileCommands::decryptFolderMenuItemClicked()
{
    chooseFolder(CipherDirection::Decrypt);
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

namespace {

FilePurpose purposeOf(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? FilePurpose::Encrypt : FilePurpose::Decrypt;
}

} // namespace

void FileCommands::chooseFiles(CipherDirection direction)
{
    if (!begin())
        return;
    m_chooser->chooseFiles(purposeOf(direction), [this, direction](const QStringList& paths) {
        filesChosen(direction, paths);
    });
}

void FileCommands::chooseFolder(CipherDirection direction)
{
    if (!begin())
        return;
    m_chooser->chooseFolder(purposeOf(direction), [this, direction](const QStringList& paths) {
        if (paths.isEmpty())
            end();
        else
            runBatch(BatchPlan::of(direction, paths));
    });
}

void FileCommands::filesChosen(CipherDirection direction, const QStringList& paths)
{
    // One file keeps the road it always took, with its own lines.
    if (paths.size() > 1)
        runBatch(BatchPlan::of(direction, paths));
    else if (direction == CipherDirection::Encrypt)
        encryptFilePanelDidEnd(paths.isEmpty() ? std::nullopt : std::optional(paths.first()));
    else
        decryptFilePanelDidEnd(paths.isEmpty() ? std::nullopt : std::optional(paths.first()));
}

void FileCommands::openFile(const FileRun& file)
{
    if (!begin())
        return;
    take(file);
}

void FileCommands::openFiles(const QStringList& paths)
{
    if (paths.size() == 1 && !QFileInfo(paths.first()).isDir()) {
        openFile(FileRun::forName(paths.first()));
        return;
    }
    if (paths.isEmpty() || !begin())
        return;
    runBatch(BatchPlan::byNames(paths));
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

void FileCommands::runBatch(const BatchPlan& plan)
{
    const qsizetype existing = plan.existingDestinations().size();
    if (existing == 0) {
        runPlan(plan);
        return;
    }
    askAboutExistingResults(existing, plan.size(), [this, plan](ExistingResults answer) {
        if (answer == ExistingResults::Cancel)
            end();
        else if (answer == ExistingResults::Skip)
            runPlan(plan.withoutExistingDestinations());
        else
            runPlan(plan);
    });
}

void FileCommands::askAboutExistingResults(qsizetype count, qsizetype planned,
                                           std::function<void(ExistingResults answer)> answer)
{
    const QString text =
        count == 1 ? tr("1 of the %1 files to be written exists already.").arg(planned)
                   : tr("%1 of the %2 files to be written exist already.").arg(count).arg(planned);
    auto* question = new QMessageBox(QMessageBox::Question, tr("Existing Files"), text,
                                     QMessageBox::NoButton, m_wiring.window);
    question->setObjectName(QStringLiteral("existingResultsQuestion"));
    question->setInformativeText(
        tr("Skip Existing leaves those files as they are. Replace All replaces each one only once "
           "its new file has been written completely."));
    QPushButton* replace = question->addButton(tr("&Replace All"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("replaceAllButton"));
    QPushButton* skip = question->addButton(tr("&Skip Existing"), QMessageBox::AcceptRole);
    skip->setObjectName(QStringLiteral("skipExistingButton"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(skip);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    m_existingQuestion = question;

    connect(question, &QMessageBox::finished, this,
            [this, question, replace, skip, answer = std::move(answer)] {
                const QAbstractButton* clicked = question->clickedButton();
                const ExistingResults said = clicked == replace ? ExistingResults::Replace
                                             : clicked == skip  ? ExistingResults::Skip
                                                                : ExistingResults::Cancel;
                question->deleteLater();
                // Answered once the question has closed, not from inside it.
                QTimer::singleShot(0, this, [answer, said] { answer(said); });
            });
    question->open();
}

void FileCommands::runPlan(const BatchPlan& plan)
{
    // The field is read again now, and its text goes to the tool as it is.
    const QString password = m_passwordField ? m_passwordField->text() : QString();
    FileProgressWaiter waiter(m_wiring.window, m_dialogDelay);
    cipher::FileBatchJob job(m_tools);
    connect(&job, &cipher::FileBatchJob::progressed, &waiter, &FileProgressWaiter::setProgress);
    connect(&job, &cipher::FileBatchJob::fileStarted, &waiter,
            [&waiter](int place, int count, const FileRun& file) {
                waiter.setCurrentFile(FileCipherJob::description(file), place, count);
            });
    QElapsedTimer clock;
    clock.start();
    const BatchReport report = job.run(plan, password, &waiter);
    show(report);
    if (std::chrono::milliseconds(clock.elapsed()) >= m_notificationThreshold)
        announce(report);
    end();
}

void FileCommands::show(const BatchReport& report)
{
    // As one undoable step each, as for a single file.
    replaceWholeText(m_sourceTextView, report.sourceText());
    replaceWholeText(m_destinationTextView, report.destinationText());
    if (m_statusBar)
        m_statusBar->showMessage(report.statusLine());
}

bool FileCommands::windowIsLookedAt() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // For an instant after the progress dialog has gone, before the window
    // manager gives the window the focus back, no window is active.
    const QWidget* active = QApplication::activeWindow();
    return !active || active == m_wiring.window || m_wiring.window->isAncestorOf(active);
}

void FileCommands::announce(const BatchReport& report)
{
    // Someone looking at the window sees it there.
    if (!m_notifier || windowIsLookedAt())
        return;
    m_notifier->notify(report.direction == CipherDirection::Encrypt ? tr("Encryption finished")
                                                                    : tr("Decryption finished"),
                       report.statusLine());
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
