/*
 * Carries an encrypt or decrypt command on files from the menu or a drop through to its end.
 * begin() checks that nothing else runs and that there is a password, and opens the session; the
 * paths then go through run() to the FileCommandFlow, which calls back here for questions,
 * progress and results. Session, flow and progress dialog are shared by all commands, so only one
 * can live at a time. Once begin() has returned true, the command must reach end(), which closes
 * the session and emits commandEnded().
 */
#include "panels/FileCommands.h"

#include "cipher/FileOutcomeText.h"
#include "cipher/NativeFileNames.h"
#include "cipher/OriginalsToTrash.h"
#include "panels/ChosenPaths.h"
#include "panels/FileChooser.h"
#include "panels/FileDropTarget.h"
#include "panels/FileProgressDialog.h"
#include "panels/FinishedRunNotice.h"
#include "panels/MessageSheets.h"
#include "panels/OriginalsTrashOffer.h"
#include "panels/PasswordConfirmation.h"
#include "panels/RunSession.h"
#include "panels/ViewText.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

namespace vornik::panels {

using cipher::CipherDirection;
using cipher::FileOutcomeText;

namespace {

FilePurpose purposeOf(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? FilePurpose::Encrypt : FilePurpose::Decrypt;
}

FailedAction failedActionOf(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? FailedAction::EncryptFile
                                                 : FailedAction::DecryptFile;
}

} // namespace

FileCommands::FileCommands(cipher::ToolPaths tools, const Wiring& wiring, QObject* parent)
    : QObject(parent), m_wiring(wiring), m_passwordField(wiring.passwordField),
      m_sourceTextView(wiring.sourceTextView), m_destinationTextView(wiring.destinationTextView),
      m_statusBar(wiring.statusBar),
      m_chooser(std::make_unique<OpenPanelFileChooser>(wiring.window)),
      m_notice(std::make_unique<FinishedRunNotice>(wiring.window)),
      m_dialogDelay(FileProgressDialog::defaultDelay)
{
    // The status bar and choosePasswordMethod are not required here: say() and begin() check for
    // them before use.
    Q_ASSERT(wiring.window && wiring.passwordField && wiring.sourceTextView &&
             wiring.destinationTextView && wiring.sheets && wiring.session);
    m_flow = new cipher::FileCommandFlow(std::move(tools), this, this);
    connect(m_flow, &cipher::FileCommandFlow::ended, this, &FileCommands::end);
    connect(m_flow, &cipher::FileCommandFlow::runFinished, this, &FileCommands::runFinished);
    // Progress can arrive while no dialog exists, for instance after a question has taken its
    // place, so each of these handlers checks m_dialog first.
    connect(m_flow, &cipher::FileCommandFlow::progressed, this, [this](qint64 done, qint64 total) {
        if (m_dialog)
            m_dialog->setProgress(done, total);
    });
    // While planning, only the number of files found so far is known, so it is shown as a status
    // text and not as a share of a total.
    connect(m_flow, &cipher::FileCommandFlow::planningProgressed, this, [this](int found) {
        if (m_dialog)
            m_dialog->setStatus(FileOutcomeText::filesFound(found));
    });
    connect(m_flow, &cipher::FileCommandFlow::fileStarted, this,
            [this](int place, int count, const QString& description) {
                if (m_dialog)
                    m_dialog->setCurrentFile(description, place, count);
            });

    m_trashOffer =
        new OriginalsTrashOffer(wiring.statusBar, wiring.session, wiring.destinationTextView, this);

    m_dropTarget = new FileDropTarget(wiring.window);
    connect(m_dropTarget, &FileDropTarget::pathsDropped, this,
            [this](const QByteArrayList& paths) { openPaths(paths); });
    // A file dropped while any run lives is not taken: the window is not
    // ready for it, and the drag goes on as if the window took no files.
    connect(wiring.session, &RunSession::runningChanged, m_dropTarget,
            [this](bool running) { m_dropTarget->setEnabled(!running); });
}

FileCommands::~FileCommands()
{
    // Nothing calls back into a gone object: the chooser closes its panel.
    m_chooser.reset();
    // The flow is a child object, deleted only in QObject's destructor, after this class's members
    // are gone. Cancelling here stops it while they still exist.
    m_flow->cancel();
}

void FileCommands::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    // The former chooser is destroyed here, so a panel it still has open closes and never answers.
    m_chooser = std::move(chooser);
}

QMessageBox* FileCommands::replaceQuestion() const
{
    return m_wiring.sheets->replaceQuestion();
}

QMessageBox* FileCommands::existingResultsQuestion() const
{
    return m_wiring.sheets->existingResultsQuestion();
}

QMessageBox* FileCommands::ageCostQuestion() const
{
    return m_wiring.sheets->ageCostQuestion();
}

PasswordConfirmation* FileCommands::passwordConfirmation() const
{
    return m_confirmation;
}

void FileCommands::setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier)
{
    m_notice->setNotifier(std::move(notifier));
}

void FileCommands::setNotificationThreshold(std::chrono::milliseconds threshold)
{
    m_notice->setThreshold(threshold);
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

// Returns true with the session open and marked as waiting for the user. On false no session was
// opened, and the caller just returns; commandEnded() is emitted here for a missing password, but
// not when another run is in the way.
bool FileCommands::begin(std::optional<CipherDirection> direction)
{
    // One run at a time, whatever started the one that lives.
    if (m_wiring.session->isRunning() || m_flow->isActive())
        return false;
    // Comes before the password check, so the method may have been switched even when the command
    // then goes no further.
    const bool switched = m_wiring.choosePasswordMethod && m_wiring.choosePasswordMethod();
    if (switched)
        say(FileOutcomeText::passwordMethodChosen());
    if (!m_passwordField || m_passwordField->text().isEmpty()) {
        m_wiring.sheets->present(SheetTag::EmptyPassword);
        const QString notDone = FileOutcomeText::noPassword(direction);
        // A new status message replaces the old one, so the notice of the switch is repeated in
        // front of the reason, joined by a full stop, or it would be lost at once.
        say(switched ? FileOutcomeText::passwordMethodChosen() + QStringLiteral(". ") + notDone
                     : notDone);
        emit commandEnded();
        return false;
    }
    if (!m_wiring.session->begin(QString()))
        return false;
    // Panels and questions come first: the ordinary cursor until the run.
    m_wiring.session->setWaitingForUser(true);
    return true;
}

void FileCommands::chooseFiles(CipherDirection direction)
{
    if (!begin(direction))
        return;
    // The session stays open while the panel is up; filesChosen() either starts the run or ends
    // the command.
    m_chooser->chooseFiles(purposeOf(direction), [this, direction](const QStringList& paths) {
        filesChosen(direction, paths);
    });
}

void FileCommands::chooseFolder(CipherDirection direction)
{
    if (!begin(direction))
        return;
    m_chooser->chooseFolder(purposeOf(direction), [this, direction](const QStringList& paths) {
        // An empty answer ends the command here, without the status line that filesChosen() would
        // write.
        if (paths.isEmpty())
            end();
        else
            filesChosen(direction, paths);
    });
}

void FileCommands::filesChosen(CipherDirection direction, const QStringList& paths)
{
    // A cancelled panel: nothing happens.
    if (paths.isEmpty()) {
        say(FileOutcomeText::noneChosen(direction));
        end();
        return;
    }
    const ChosenPaths chosen = ChosenPaths::of(paths);
    // One ambiguous name refuses the whole selection: with three files chosen and the second
    // ambiguous, none of the three is run.
    if (!chosen.ambiguous.isEmpty()) {
        const QString refusal = FileOutcomeText::cannotTellWhich(chosen.ambiguous);
        say(refusal);
        m_wiring.sheets->presentFailure(failedActionOf(direction), refusal);
        end();
        return;
    }
    run({chosen.native, direction});
}

// These paths are already the file system's bytes, so they need no lookup through ChosenPaths. The
// empty list is tested before begin(), as otherwise a session would open with nothing to run.
// Without a direction, the request passes that on undecided.
void FileCommands::openPaths(const QByteArrayList& paths, std::optional<CipherDirection> direction)
{
    if (paths.isEmpty() || !begin(direction))
        return;
    run({paths, direction});
}

void FileCommands::run(const cipher::FileRequest& chosen)
{
    // The format is taken from m_format at this moment, so a later change does not touch a run
    // already started.
    cipher::FileRequest request = chosen;
    request.format = m_format;
    m_flow->start(request, [this] {
        // The field is read again now, and its text goes to the tool as it is.
        return m_passwordField ? m_passwordField->text() : QString();
    });
}

void FileCommands::askToReplace(const QByteArray& destination,
                                std::function<void(bool replace)> answer)
{
    // The question takes the progress dialog's place; the next planningStarts() or runStarts()
    // puts up a new one.
    removeProgressDialog();
    m_wiring.session->setWaitingForUser(true);
    m_wiring.sheets->askToReplace(
        cipher::shownFileName(destination),
        [self = QPointer(this), answer = std::move(answer)](bool replace) {
            // Nothing answers into a gone command.
            if (!self)
                return;
            // Cleared before the answer is given, because the answer may start the next stage at
            // once, or lead to another question that sets the flag again.
            self->m_wiring.session->setWaitingForUser(false);
            answer(replace);
        });
}

void FileCommands::confirmPassword(
    std::function<void(cipher::FileCommandFlow::Confirmation)> answer)
{
    using Confirmation = cipher::FileCommandFlow::Confirmation;
    // A password shown in plain text can be checked by eye, so it needs no second typing. The
    // answer still comes through the event loop, after this method has returned, as it would from
    // a dialog; with this object as context, it is dropped if the command goes first.
    if (!m_passwordField || m_passwordField->echoMode() == QLineEdit::Normal) {
        QTimer::singleShot(0, this,
                           [answer = std::move(answer)] { answer(Confirmation::Confirmed); });
        return;
    }
    removeProgressDialog();
    m_wiring.session->setWaitingForUser(true);
    // The dialog gets a function that reads the field, not a copy of the password; a field that is
    // gone reads as empty.
    auto* confirmation = new PasswordConfirmation(
        m_wiring.window, [field = m_passwordField] { return field ? field->text() : QString(); },
        [self = QPointer(this), answer = std::move(answer)](Confirmation said) {
            if (!self)
                return;
            self->m_wiring.session->setWaitingForUser(false);
            answer(said);
        });
    // Kept so that cancel() can find the open confirmation and reject it.
    m_confirmation = confirmation;
    confirmation->open();
}

void FileCommands::askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer)
{
    removeProgressDialog();
    m_wiring.session->setWaitingForUser(true);
    m_wiring.sheets->askAboutAgeCost(
        files, [self = QPointer(this), answer = std::move(answer)](bool goOn) {
            if (!self)
                return;
            self->m_wiring.session->setWaitingForUser(false);
            answer(goOn);
        });
}

void FileCommands::askAboutExistingResults(const QByteArrayList& existing, qsizetype planned,
                                           std::function<void(cipher::ExistingResults)> answer)
{
    removeProgressDialog();
    m_wiring.session->setWaitingForUser(true);
    // The names are turned into text for display only; the flow keeps working with the bytes.
    QStringList shown;
    shown.reserve(existing.size());
    for (const QByteArray& destination : existing)
        shown << cipher::shownFileName(destination);
    m_wiring.sheets->askAboutExistingResults(
        shown, planned,
        [self = QPointer(this), answer = std::move(answer)](cipher::ExistingResults said) {
            if (!self)
                return;
            self->m_wiring.session->setWaitingForUser(false);
            answer(said);
        });
}

void FileCommands::planningStarts(const QString& description)
{
    m_wiring.session->setWaitingForUser(false);
    // Set once the panels are done: from here on, a cancel through the session comes to cancel()
    // below.
    m_wiring.session->setCancel([this] { cancel(); });
    showProgressDialog(description);
}

// Looks for an open question first. Answering it runs the callback given when it was asked, so the
// flow hears of the cancel as an ordinary answer, and each branch returns without cancelling the
// flow as well. Only when none of these is open is the flow itself stopped.
void FileCommands::cancel()
{
    // A question still open gets its safe answer: nothing is replaced, and
    // the command ends as if the user had said so.
    if (QMessageBox* question = m_wiring.sheets->replaceQuestion()) {
        question->button(QMessageBox::No)->click();
        return;
    }
    if (QMessageBox* question = m_wiring.sheets->existingResultsQuestion()) {
        // The escape button is the one the Escape key would press, so both ways out give the same
        // answer.
        question->escapeButton()->click();
        return;
    }
    if (m_confirmation) {
        m_confirmation->reject();
        return;
    }
    m_flow->cancel();
}

void FileCommands::runStarts(const QString& description)
{
    m_wiring.session->setWaitingForUser(false);
    showProgressDialog(description);
    // m_dialog needs no check here, as the call above has either found a dialog or made one. This
    // text replaces the count of files left over from planning.
    m_dialog->setStatus(FileProgressDialog::derivingKey());
}

void FileCommands::showProgressDialog(const QString& description)
{
    // One dialog from the planning to the end of the run, unless a question
    // came between: no second dialog flashes up.
    if (m_dialog) {
        // A run that follows its planning without a question gets here: the same dialog stays and
        // only its description changes.
        m_dialog->setDescription(description);
        return;
    }
    auto* dialog = new FileProgressDialog(description, m_wiring.window);
    m_dialog = dialog;
    // Owned by the session from now on; its Cancel cancels the planning or the run.
    m_wiring.session->setDelayedDialog(dialog, m_dialogDelay);
}

void FileCommands::removeProgressDialog()
{
    // m_dialog is not cleared here: the session owns the dialog, and the pointer reads null once
    // the session has deleted it.
    m_wiring.session->setDelayedDialog(nullptr, m_dialogDelay);
}

void FileCommands::show(const cipher::FileStatusLines& lines)
{
    // Each as one undoable step: Undo brings back what the user had typed.
    replaceWholeText(m_sourceTextView, lines.sourceLine);
    replaceWholeText(m_destinationTextView, lines.destinationLine);
}

void FileCommands::say(const QString& statusLine)
{
    // Without a timeout the message stays until another replaces it or it is cleared.
    if (m_statusBar)
        m_statusBar->showMessage(statusLine);
}

void FileCommands::presentFailure(CipherDirection direction, const QString& text)
{
    m_wiring.sheets->presentFailure(failedActionOf(direction), text);
}

void FileCommands::runFinished(const cipher::BatchReport& report, std::chrono::milliseconds elapsed)
{
    // Offered, never done for the user; none after a decryption or a
    // run with any failure.
    m_trashOffer->offer(cipher::OriginalsToTrash::offeredBy(report));
    // A long run that ends while no one looks is announced, one file as a
    // batch; one with failures so that it stays until seen.
    m_notice->runEnded(elapsed, FileOutcomeText::finishedSummary(report),
                       FileOutcomeText::statusLine(report),
                       report.hasFailures() ? NoticeUrgency::Critical : NoticeUrgency::Normal);
}

// Ends a command both when the flow says it has ended and when a choice of files came to nothing.
void FileCommands::end()
{
    // Only forgets the pointer and deletes nothing, as the dialog belongs to the session. Late
    // progress then finds no dialog to write to.
    m_dialog.clear();
    m_wiring.session->end(QString());
    // Comes last, so that whoever listens finds the session already ended.
    emit commandEnded();
}

} // namespace vornik::panels
