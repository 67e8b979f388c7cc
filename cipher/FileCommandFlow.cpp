/*
 * Takes one file command from the chosen paths to its reported outcome, as a chain of callbacks.
 * start() has a PlanJob look at the paths; the plan becomes a BatchReport that passes through the
 * password, cost and replace questions to run(), where a FileBatchJob fills it in for finished().
 * Each stage either hands the report on or says why it stops and calls end(), which emits ended().
 * m_planning and m_job are set only while their job is under way, and answers from the Host come
 * later, so each callback checks that the flow still exists.
 */
#include "cipher/FileCommandFlow.h"

#include "cipher/EncryptedNames.h"
#include "cipher/FileBatchJob.h"
#include "cipher/FileOutcomeText.h"
#include "cipher/NativeFileNames.h"
#include "cipher/PlanJob.h"

#include <QTimer>

namespace vornik::cipher {

namespace {

// Why a file chosen on its own was left out of the plan, if it was.
std::optional<SkipReason> skipOf(const BatchPlan& plan)
{
    // With no named skip there is no reason to give, and refusedOneFile() then takes the file as
    // missing.
    if (plan.skips().named.isEmpty())
        return std::nullopt;
    return plan.skips().named.first().reason;
}

} // namespace

FileCommandFlow::FileCommandFlow(ToolPaths tools, Host* host, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_host(host)
{
    // The host is borrowed: nothing here deletes it and the stages call it unchecked, so it has to
    // outlive the flow.
    Q_ASSERT(host);
}

FileCommandFlow::~FileCommandFlow() = default;

void FileCommandFlow::start(const FileRequest& request, std::function<QString()> password)
{
    // One command at a time: the request, the password function and the job pointers belong to the
    // current command alone, so the next start() has to wait until isActive() is false.
    Q_ASSERT(!m_active);
    m_active = true;
    m_request = request;
    m_password = std::move(password);
    // One file chosen on its own is reported with its own lines.
    m_oneFile = request.paths.size() == 1 && !statusOf(request.paths.first()).isDirectory;

    m_planning = new PlanJob(m_tools, this);
    connect(m_planning, &PlanJob::progressed, this, &FileCommandFlow::planningProgressed);
    connect(m_planning, &PlanJob::finished, this, &FileCommandFlow::planned);
    connect(m_planning, &PlanJob::failed, this, &FileCommandFlow::notPlanned);
    connect(m_planning, &PlanJob::cancelled, this, &FileCommandFlow::planningCancelled);
    m_host->planningStarts(FileOutcomeText::planning());
    m_planning->start(request.paths, request.direction, request.format);
}

void FileCommandFlow::cancel()
{
    // At most one of the two jobs exists at a time. While a question is open there is neither, so
    // this call does nothing and the answer decides how the command goes on.
    if (m_planning)
        m_planning->cancel();
    if (m_job)
        m_job->cancel();
}

void FileCommandFlow::planned(const BatchPlan& plan)
{
    // This slot runs from the job's own signal, so the job is deleted later, from the event loop.
    // The pointer is cleared at once so that cancel() no longer reaches it.
    m_planning->deleteLater();
    m_planning = nullptr;
    if (m_oneFile && refusedOneFile(plan)) {
        end();
        return;
    }
    BatchReport report = BatchReport::of(plan);
    report.oneFile = m_oneFile;
    confirmAndGoOn(report);
}

void FileCommandFlow::confirmAndGoOn(const BatchReport& plan)
{
    // Decrypting proves the password by itself; an encryption with nothing
    // to write has nothing a typo could lose.
    if (plan.direction != CipherDirection::Encrypt || plan.planned.isEmpty()) {
        weighCostAndGoOn(plan);
        return;
    }
    // The plan is captured by value because the caller's report is gone by the time the answer
    // comes. The QPointer turns null if the flow is destroyed while the question is open.
    m_host->confirmPassword([self = QPointer(this), plan](Confirmation answer) {
        if (!self)
            return;
        switch (answer) {
        case Confirmation::Confirmed:
            self->weighCostAndGoOn(plan);
            return;
        case Confirmation::Differs:
            self->m_host->say(FileOutcomeText::passwordsDiffer());
            self->m_host->presentFailure(plan.direction, FileOutcomeText::passwordsDifferReason());
            break;
        case Confirmation::Cancelled:
            self->m_host->say(FileOutcomeText::cancelledBeforeRun(plan.direction));
            break;
        }
        // Only the two refusals get here. After Confirmed the later stages call end() themselves,
        // so calling it here too would emit ended() early and then again.
        self->end();
    });
}

void FileCommandFlow::weighCostAndGoOn(const BatchReport& report)
{
    // Up to this many files in the age format pass without a word: a few
    // seconds at most.
    constexpr qsizetype ageFilesWithoutQuestion = 10;
    // Ten planned files go on without a question, eleven ask. Files whose results exist still
    // count, since the question about those comes afterwards.
    if (report.direction == CipherDirection::Encrypt && report.format == EncryptionFormat::Age &&
        report.planned.size() > ageFilesWithoutQuestion) {
        m_host->askAboutAgeCost(report.planned.size(), [self = QPointer(this), report](bool goOn) {
            if (!self)
                return;
            if (goOn) {
                self->askAndRun(report);
                return;
            }
            self->m_host->say(FileOutcomeText::cancelledBeforeRun(report.direction));
            self->end();
        });
        return;
    }
    askAndRun(report);
}

void FileCommandFlow::Host::confirmPassword(std::function<void(Confirmation)> answer)
{
    // The zero timer delivers the answer from the event loop, as Host promises for every question,
    // and not from inside this call.
    QTimer::singleShot(0, [answer = std::move(answer)] { answer(Confirmation::Confirmed); });
}

void FileCommandFlow::Host::askAboutAgeCost(qsizetype, std::function<void(bool goOn)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] { answer(true); });
}

void FileCommandFlow::notPlanned(const QString& reason)
{
    m_planning->deleteLater();
    m_planning = nullptr;
    // With several paths, or a folder, an unset direction stays unset and the report is worded for
    // neither way.
    std::optional<CipherDirection> direction = m_request.direction;
    // One file's name says which way it was to go.
    if (m_oneFile && !direction)
        direction = hasEncryptedExtension(shownFileName(m_request.paths.first()))
                        ? CipherDirection::Decrypt
                        : CipherDirection::Encrypt;
    BatchReport report = BatchReport::unplanned(direction, m_request.paths, reason);
    report.oneFile = m_oneFile;
    this->report(report);
    end();
}

void FileCommandFlow::planningCancelled()
{
    m_planning->deleteLater();
    m_planning = nullptr;
    m_host->say(FileOutcomeText::planningCancelled());
    end();
}

// True means that the outcome has been told and the caller has only to call end(). False means
// that the plan holds a file the run can be started on.
bool FileCommandFlow::refusedOneFile(const BatchPlan& plan)
{
    const CipherDirection direction = plan.direction();
    if (plan.isEmpty()) {
        const QByteArray source = absoluteNativePath(m_request.paths.first());
        switch (skipOf(plan).value_or(SkipReason::Missing)) {
        case SkipReason::Missing:
            // A file gone meanwhile: nothing happens.
            m_host->say(FileOutcomeText::notThere(direction, source));
            return true;
        case SkipReason::WrongName:
            // By the name alone, case included: the content is never looked at.
            if (direction == CipherDirection::Encrypt) {
                m_host->show(FileOutcomeText::alreadyEncryptedLines(source));
                m_host->say(FileOutcomeText::alreadyEncrypted(source));
            } else {
                m_host->say(FileOutcomeText::notNamedCrypt(source));
            }
            return true;
        default: {
            // What the run would only fail on: no question first.
            BatchReport report = BatchReport::of(plan);
            report.oneFile = true;
            // The plan is empty here, but the one-file texts are used only when a planned file is
            // there to name. This entry supplies it; having no destination, it makes the failure
            // line name the source.
            PlannedFile refused;
            refused.source = source;
            refused.state = DestinationState::Refused;
            report.planned = {refused};
            report.failures << FileFailure{
                source, {}, CipherFailure::InputOutput, FileOutcomeText::notRegularFile(source)};
            this->report(report);
            return true;
        }
        }
    }
    const PlannedFile& file = plan.files().first();
    if (file.state != DestinationState::Refused)
        return false;
    // CRYPT would refuse it at once (unreadable, say): it says why.
    BatchReport report = BatchReport::of(plan);
    report.oneFile = true;
    report.failures << FileFailure::ofStatus(file.source, file.destination, file.refusalStatus,
                                             file.refusal);
    this->report(report);
    return true;
}

void FileCommandFlow::askAndRun(const BatchReport& plan)
{
    // Places in plan.planned, in ascending order; the removal below depends on that order.
    QList<qsizetype> existing;
    QByteArrayList existingDestinations;
    for (qsizetype i = 0; i < plan.planned.size(); ++i) {
        if (plan.planned.at(i).state == DestinationState::Exists) {
            existing << i;
            existingDestinations << plan.planned.at(i).destination;
        }
    }
    if (existing.isEmpty()) {
        run(plan);
        return;
    }
    if (m_oneFile) {
        const QByteArray destination = plan.planned.first().destination;
        m_host->askToReplace(destination, [self = QPointer(this), plan, destination](bool replace) {
            if (!self)
                return;
            if (replace) {
                self->run(plan);
                return;
            }
            self->m_host->say(FileOutcomeText::kept(plan.direction, destination));
            self->end();
        });
        return;
    }
    m_host->askAboutExistingResults(
        existingDestinations, plan.planned.size(),
        [self = QPointer(this), plan, existing](ExistingResults answer) {
            if (!self)
                return;
            if (answer == ExistingResults::Cancel) {
                self->m_host->say(FileOutcomeText::cancelledBeforeRun(plan.direction));
                self->end();
                return;
            }
            if (answer == ExistingResults::Replace) {
                self->run(plan);
                return;
            }
            BatchReport without = plan;
            // Removing from the back keeps the remaining places valid. With places 1 and 3 of five
            // files, 3 goes first and then 1; the other way round, the second removal would hit
            // the file that stood at 4.
            for (auto i = existing.crbegin(); i != existing.crend(); ++i)
                without.planned.removeAt(*i);
            // The files taken out are counted as skipped, so the outcome still accounts for them.
            // If every file had a result, the plan is now empty and run() is called all the same.
            without.skips.existingDestinations += int(existing.size());
            self->run(without);
        });
}

void FileCommandFlow::run(const BatchReport& plan)
{
    m_job = new FileBatchJob(m_tools, this);
    const CipherDirection direction = plan.direction;
    connect(m_job, &FileBatchJob::progressed, this, &FileCommandFlow::progressed);
    connect(m_job, &FileBatchJob::fileStarted, this,
            [this, direction](int place, int count, const QByteArray& source) {
                // One file chosen on its own has no place among others.
                if (!m_oneFile)
                    emit fileStarted(place, count, FileOutcomeText::runningFile(direction, source));
            });
    connect(m_job, &FileBatchJob::finished, this, &FileCommandFlow::finished);
    // first() needs a planned file, so an empty plan takes the counted text.
    m_host->runStarts(m_oneFile && !plan.planned.isEmpty()
                          ? FileOutcomeText::runningFile(direction, plan.planned.first().source)
                          : FileOutcomeText::runningFiles(direction, plan.planned.size()));
    // Started after the questions, so the time passed to runFinished() leaves out the wait for
    // answers.
    m_clock.start();
    // The field is read again now, and its text goes to the tool as it is.
    m_job->start(plan, m_password ? m_password() : QString());
}

void FileCommandFlow::finished(const BatchReport& ran)
{
    // Read before the outcome is shown, so that showing it does not count as part of the run.
    const auto elapsed = std::chrono::milliseconds(m_clock.elapsed());
    m_job->deleteLater();
    m_job = nullptr;
    report(ran);
    emit runFinished(ran, elapsed);
    end();
}

void FileCommandFlow::report(const BatchReport& outcome)
{
    // Each line replaces the whole text of its view, the source view first.
    if (const auto lines = FileOutcomeText::viewLines(outcome))
        m_host->show(*lines);
    m_host->say(FileOutcomeText::statusLine(outcome));
    const QString failure = FileOutcomeText::failureSheetText(outcome);
    if (!failure.isEmpty())
        m_host->presentFailure(outcome.direction, failure);
}

void FileCommandFlow::end()
{
    // Both are cleared before the signal, so a slot on ended() can call start() at once; clearing
    // m_password afterwards would wipe the new command's function.
    m_active = false;
    m_password = {};
    emit ended();
}

} // namespace vornik::cipher
