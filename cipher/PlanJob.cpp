#include "cipher/PlanJob.h"

#include "cipher/CryptPlanCall.h"

#include <memory>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <vector>

namespace vornik::cipher {

namespace {

// The pace of progressed(): at most ten a second.
constexpr qint64 progressIntervalMilliseconds = 100;

// The files of one plan-only call of CRYPT. Large enough that CRYPT's start
// costs little beside its work, small enough that a large plan runs on
// several cores.
constexpr qsizetype filesPerCall = 4096;

// A plan's files asked of CRYPT in parts, at most a few calls at a time.
class PlanParts
{
public:
    PlanParts(ToolPaths tools, const std::atomic<bool>* cancelled, EncryptionFormat format)
        : m_tools(std::move(tools)), m_cancelled(cancelled), m_format(format)
    {
        m_calls.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
    }

    void add(const PlannedFile& file, CipherDirection direction)
    {
        m_direction = direction;
        m_pending << file;
        if (m_pending.size() >= filesPerCall)
            send();
    }

    // Waits for every call; the plan completed by their lines, or why not.
    CryptPlanCall::Result finish(BatchPlan& plan)
    {
        send();
        m_calls.waitForDone();
        if (m_cancelled->load())
            return {CryptPlanCall::Ending::Cancelled, {}};
        QList<PlannedFile>& files = plan.files();
        qsizetype next = 0;
        for (const std::unique_ptr<Part>& part : m_parts) {
            if (part->result.ending != CryptPlanCall::Ending::Planned)
                return part->result;
            for (const PlannedFile& file : std::as_const(part->files)) {
                if (next >= files.size() || files.at(next).source != file.source)
                    return {CryptPlanCall::Ending::Failed, CryptPlanCall::unansweredReason()};
                files[next++] = file;
            }
        }
        if (next != files.size())
            return {CryptPlanCall::Ending::Failed, CryptPlanCall::unansweredReason()};
        return {};
    }

private:
    struct Part
    {
        QList<PlannedFile> files;
        CryptPlanCall::Result result;
    };

    void send()
    {
        if (m_pending.isEmpty())
            return;
        m_parts.push_back(std::make_unique<Part>(Part{std::move(m_pending), {}}));
        m_pending = {};
        Part* const part = m_parts.back().get();
        m_calls.start([this, part, direction = m_direction] {
            part->result =
                CryptPlanCall::run(direction, part->files, m_tools, m_cancelled, m_format);
        });
    }

    ToolPaths m_tools;
    const std::atomic<bool>* m_cancelled;
    CipherDirection m_direction = CipherDirection::Encrypt;
    const EncryptionFormat m_format;
    QList<PlannedFile> m_pending;
    std::vector<std::unique_ptr<Part>> m_parts;
    QThreadPool m_calls;
};

} // namespace

// What the worker thread and the job share. The worker writes the result
// before its thread ends; the job reads it once the thread has finished.
struct PlanJob::Work
{
    std::atomic<bool> cancelled = false;
    BatchPlan plan;
    CryptPlanCall::Result result;
};

PlanJob::PlanJob(ToolPaths tools, QObject* parent) : QObject(parent), m_tools(std::move(tools))
{
    qRegisterMetaType<BatchPlan>();
}

PlanJob::~PlanJob()
{
    if (!m_thread)
        return;
    m_work->cancelled = true;
    m_thread->wait();
    delete m_thread;
}

void PlanJob::start(const QByteArrayList& chosen, std::optional<CipherDirection> direction,
                    EncryptionFormat format)
{
    if (m_running)
        return;
    m_running = true;
    auto work = std::make_shared<Work>();
    m_work = work;
    const ToolPaths tools = m_tools;
    m_thread = QThread::create([this, work, tools, chosen, direction, format] {
        QElapsedTimer sinceProgress; // invalid until the first report, which comes at once
        BatchPlan::Progress progress;
        progress.cancelled = &work->cancelled;
        progress.found = [this, &sinceProgress](int filesFound) {
            if (sinceProgress.isValid() && sinceProgress.elapsed() < progressIntervalMilliseconds)
                return;
            sinceProgress.start();
            // Queued to the job's thread; dropped should the job be gone.
            QMetaObject::invokeMethod(
                this, [this, filesFound] { emit progressed(filesFound); }, Qt::QueuedConnection);
        };
        // The files go to CRYPT in parts, several at once, each part as
        // soon as the walk has found it, so that CRYPT's look at the
        // destinations goes on beside the walk and on several cores.
        PlanParts parts(tools, &work->cancelled, format);
        progress.taken = [&parts](const PlannedFile& file, CipherDirection planned) {
            parts.add(file, planned);
        };
        work->plan = BatchPlan::select(chosen, direction, progress, format);
        work->result = parts.finish(work->plan);
    });
    m_thread->setObjectName(QStringLiteral("Planning"));
    connect(m_thread, &QThread::finished, this, &PlanJob::workEnded);
    m_thread->start();
}

void PlanJob::cancel()
{
    if (m_work)
        m_work->cancelled = true;
}

void PlanJob::workEnded()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<Work> work = std::move(m_work);
    m_running = false;
    if (work->cancelled || work->result.ending == CryptPlanCall::Ending::Cancelled)
        emit cancelled();
    else if (work->result.ending == CryptPlanCall::Ending::Failed)
        emit failed(work->result.reason);
    else
        emit finished(work->plan);
}

} // namespace vornik::cipher
