#include "cipher/FileCommandFlow.h"

#include "cipher/FileBatchJob.h"
#include "cipher/FileOutcomeText.h"
#include "cipher/FileRun.h"
#include "cipher/NativeFileNames.h"

#include <QTimer>

namespace vornik::cipher {

FileCommandFlow::FileCommandFlow(ToolPaths tools, Host* host, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_host(host)
{
    Q_ASSERT(host);
}

FileCommandFlow::~FileCommandFlow() = default;

void FileCommandFlow::start(const FileRequest& request, std::function<QString()> password)
{
    Q_ASSERT(!m_active);
    m_active = true;
    m_request = request;
    m_password = std::move(password);
    QTimer::singleShot(0, this, [this] {
        // One file chosen on its own is reported with its own lines.
        m_oneFile = m_request.paths.size() == 1 && !statusOf(m_request.paths.first()).isDirectory;
        if (m_oneFile) {
            planOneFile();
            return;
        }
        QStringList shown;
        for (const QByteArray& path : std::as_const(m_request.paths))
            shown << shownFileName(absoluteNativePath(path));
        const BatchPlan plan = m_request.direction ? BatchPlan::of(*m_request.direction, shown)
                                                   : BatchPlan::byNames(shown);
        askAndRun(BatchReport::of(plan));
    });
}

void FileCommandFlow::cancel()
{
    if (m_job)
        m_job->cancel();
}

void FileCommandFlow::planOneFile()
{
    const QByteArray source = absoluteNativePath(m_request.paths.first());
    const bool named = hasCryptExtension(shownFileName(source));
    const CipherDirection direction =
        m_request.direction.value_or(named ? CipherDirection::Decrypt : CipherDirection::Encrypt);
    const NativeFileStatus status = statusOf(source);
    // A file gone meanwhile: nothing happens.
    if (!status.exists) {
        m_host->say(FileOutcomeText::notThere(direction, source));
        end();
        return;
    }
    // By the name alone, case included: the content is never looked at.
    if (direction == CipherDirection::Encrypt && named) {
        m_host->show(FileOutcomeText::alreadyEncryptedLines(source));
        m_host->say(FileOutcomeText::alreadyEncrypted(source));
        end();
        return;
    }
    if (direction == CipherDirection::Decrypt && !named) {
        m_host->say(FileOutcomeText::notNamedCrypt(source));
        end();
        return;
    }

    BatchReport plan;
    plan.direction = direction;
    plan.oneFile = true;
    plan.chosen = QStringList{shownFileName(source)};
    plan.planned = {PlannedFile{source, FileRun::ofNative(direction, source).destinationBytes()}};
    // Before any question: what the run would only fail on.
    if (!status.isRegularFile || !status.isReadable) {
        plan.failures << FileFailure{
            source, plan.planned.first().destination, CipherFailure::InputOutput,
            status.isRegularFile ? FileOutcomeText::cannotBeRead(source)
                                 : FileOutcomeText::notRegularFile(source)};
        report(plan);
        end();
        return;
    }
    askAndRun(plan);
}

void FileCommandFlow::askAndRun(const BatchReport& plan)
{
    QList<qsizetype> existing;
    for (qsizetype i = 0; i < plan.planned.size(); ++i) {
        if (wouldReplace(plan.planned.at(i).destination))
            existing << i;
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
        existing.size(), plan.planned.size(),
        [self = QPointer(this), plan, existing](ExistingResults answer) {
            if (!self)
                return;
            if (answer == ExistingResults::Cancel) {
                self->end();
                return;
            }
            if (answer == ExistingResults::Replace) {
                self->run(plan);
                return;
            }
            BatchReport without = plan;
            for (auto i = existing.crbegin(); i != existing.crend(); ++i)
                without.planned.removeAt(*i);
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
    if (!plan.planned.isEmpty())
        m_host->runStarts(m_oneFile
                              ? FileOutcomeText::runningFile(direction, plan.planned.first().source)
                              : FileOutcomeText::runningFiles(direction, plan.planned.size()));
    m_clock.start();
    // The field is read again now, and its text goes to the tool as it is.
    m_job->start(plan, m_password ? m_password() : QString());
}

void FileCommandFlow::finished(const BatchReport& ran)
{
    const auto elapsed = std::chrono::milliseconds(m_clock.elapsed());
    m_job->deleteLater();
    m_job = nullptr;
    BatchReport outcome = ran;
    outcome.oneFile = m_oneFile;
    report(outcome);
    emit runFinished(outcome, elapsed);
    end();
}

void FileCommandFlow::report(const BatchReport& outcome)
{
    // Each line replaces the whole text of its view, the source view first.
    m_host->show(FileOutcomeText::viewLines(outcome));
    m_host->say(FileOutcomeText::statusLine(outcome));
    const QString failure = FileOutcomeText::failureSheetText(outcome);
    if (!failure.isEmpty())
        m_host->presentFailure(outcome.direction, failure);
}

void FileCommandFlow::end()
{
    m_active = false;
    m_password = {};
    emit ended();
}

} // namespace vornik::cipher
