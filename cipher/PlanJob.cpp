#include "cipher/PlanJob.h"

#include "cipher/CryptPlanCall.h"

#include <QElapsedTimer>
#include <QThread>

namespace vornik::cipher {

namespace {

// The pace of progressed(): at most ten a second.
constexpr qint64 progressIntervalMilliseconds = 100;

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

void PlanJob::start(const QByteArrayList& chosen, std::optional<CipherDirection> direction)
{
    if (m_running)
        return;
    m_running = true;
    auto work = std::make_shared<Work>();
    m_work = work;
    const ToolPaths tools = m_tools;
    m_thread = QThread::create([this, work, tools, chosen, direction] {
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
        work->plan = BatchPlan::select(chosen, direction, progress);
        if (work->cancelled)
            return;
        work->result = CryptPlanCall::run(work->plan, tools, &work->cancelled);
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
