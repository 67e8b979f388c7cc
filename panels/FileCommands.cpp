#include "panels/FileCommands.h"

#include "cipher/FileBatchJob.h"
#include "cipher/FileCipherJob.h"
#include "cipher/NativeFileNames.h"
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

namespace {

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
      m_statusBar(wiring.statusBar),
      m_notifier(std::make_unique<SessionBusNotifier>(QGuiApplication::desktopFileName())),
      m_dialogDelay(FileProgressWaiter::defaultDialogDelay)
{
    Q_ASSERT(wiring.window && wiring.passwordField && wiring.sourceTextView &&
             wiring.destinationTextView && wiring.sheets && wiring.guard);
    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::pathsDropped, this, &FileCommands::openNativePaths);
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

bool FileCommands::begin(std::optional<CipherDirection> direction)
{
    // One run at a time, whatever started the one that lives.
    if (m_busy || !m_wiring.guard->tryClaim())
        return false;
    if (passwordIsEmpty()) {
        if (!direction)
            say(tr("Nothing was encrypted or decrypted: no password has been typed"));
        else
            say(*direction == CipherDirection::Encrypt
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

namespace {

FilePurpose purposeOf(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? FilePurpose::Encrypt : FilePurpose::Decrypt;
}

} // namespace

void FileCommands::chooseFiles(CipherDirection direction)
{
    if (!begin(direction))
        return;
    m_chooser->chooseFiles(purposeOf(direction), [this, direction](const QStringList& paths) {
        filesChosen(direction, paths);
    });
}

void FileCommands::chooseFolder(CipherDirection direction)
{
    if (!begin(direction))
        return;
    m_chooser->chooseFolder(purposeOf(direction), [this, direction](const QStringList& paths) {
        if (paths.isEmpty())
            end();
        else
            runBatch(BatchPlan::of(direction, paths, m_format));
    });
}

void FileCommands::filesChosen(CipherDirection direction, const QStringList& paths)
{
    // One file keeps the road it always took, with its own lines.
    if (paths.size() > 1)
        runBatch(BatchPlan::of(direction, paths, m_format));
    else if (direction == CipherDirection::Encrypt)
        encryptFilePanelDidEnd(paths.isEmpty() ? std::nullopt : std::optional(paths.first()));
    else
        decryptFilePanelDidEnd(paths.isEmpty() ? std::nullopt : std::optional(paths.first()));
}

void FileCommands::openFile(const FileRun& file)
{
    if (!begin(file.direction))
        return;
    take(file);
}

void FileCommands::openFiles(const QStringList& paths)
{
    if (paths.size() == 1 && !QFileInfo(paths.first()).isDir()) {
        openFile(FileRun::forName(paths.first(), m_format));
        return;
    }
    if (paths.isEmpty() || !begin())
        return;
    runBatch(BatchPlan::byNames(paths, m_format));
}

void FileCommands::openNativePaths(const QByteArrayList& paths)
{
    if (paths.size() == 1 && !cipher::statusOf(paths.first()).isDirectory) {
        openFile(FileRun::forNativeName(paths.first(), m_format));
        return;
    }
    // A batch names its files as text; a name that text cannot hold exactly
    // is refused rather than risk taking another file that reads the same.
    QStringList shown;
    for (const QByteArray& path : paths) {
        if (cipher::isShownExactly(path)) {
            shown << cipher::shownFileName(path);
            continue;
        }
        if (!begin())
            return;
        const QString refusal = tr("“%1” was not taken: a name that is not valid text is "
                                   "encrypted or decrypted only on its own, not with other files.")
                                    .arg(fileNameOf(cipher::shownFileName(path)));
        say(refusal);
        m_wiring.sheets->presentFailure(FailedAction::EncryptFile, refusal);
        end();
        return;
    }
    openFiles(shown);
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
    take(chosen.found() ? FileRun::ofNative(direction, chosen.native, m_format)
                        : FileRun::of(direction, *path, m_format));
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
    const bool named = cipher::hasEncryptedExtension(file.source);
    if (file.encrypts() && named) {
        show(FileStatusLines::alreadyEncrypted(file.source));
        say(tr("“%1” was not encrypted: its name says it is encrypted already").arg(name));
        end();
        return;
    }
    if (!file.encrypts() && !named) {
        say(tr("“%1” was not decrypted: only a file whose name ends in “.crypt” or “.age” is "
               "decrypted")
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

void FileCommands::runBatch(const BatchPlan& plan)
{
    // Up to this many files pass without a word: a few seconds at most.
    constexpr qsizetype ageFilesWithoutQuestion = 10;
    if (plan.direction() == CipherDirection::Encrypt &&
        plan.format() == cipher::EncryptionFormat::Age && plan.size() > ageFilesWithoutQuestion) {
        askAboutAgeCost(plan.size(), [this, plan](bool goOn) {
            if (goOn)
                runBatchOfKnownCost(plan);
            else
                end();
        });
        return;
    }
    runBatchOfKnownCost(plan);
}

void FileCommands::askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer)
{
    // About half a second of scrypt per file at age's work factor.
    const qsizetype seconds = (files + 1) / 2;
    auto* question =
        new QMessageBox(QMessageBox::Question, tr("age Format"),
                        tr("Encrypting %1 files in the age format takes about %2 seconds more.")
                            .arg(files)
                            .arg(seconds),
                        QMessageBox::NoButton, m_wiring.window);
    question->setObjectName(QStringLiteral("ageCostQuestion"));
    question->setInformativeText(
        tr("The age format has no key shared by several files: the password is stretched for each "
           "file on its own, which takes about half a second. Vornik's own format stretches it "
           "once for all of them."));
    QPushButton* encrypt = question->addButton(tr("&Encrypt All"), QMessageBox::AcceptRole);
    encrypt->setObjectName(QStringLiteral("encryptAllButton"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(encrypt);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    m_ageCostQuestion = question;
    connect(question, &QMessageBox::finished, this,
            [this, question, encrypt, answer = std::move(answer)] {
                const bool goOn = question->clickedButton() == encrypt;
                question->deleteLater();
                // Answered once the question has closed, not from inside it.
                QTimer::singleShot(0, this, [answer, goOn] { answer(goOn); });
            });
    question->open();
}

void FileCommands::runBatchOfKnownCost(const BatchPlan& plan)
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

void FileCommands::say(const QString& line)
{
    if (m_statusBar)
        m_statusBar->showMessage(line);
}

void FileCommands::end()
{
    m_busy = false;
    m_wiring.guard->release();
    emit commandEnded();
}

} // namespace vornik::panels
