#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/ToolPaths.h"

#include <atomic>
#include <memory>
#include <optional>
#include <QByteArrayList>
#include <QObject>
#include <QString>

class QThread;

namespace vornik::cipher {

// Plans a batch off the GUI thread: walks the chosen folders, reads the
// sizes, decides the direction when none was asked for (BatchPlan::select),
// and asks CRYPT for each file's destination and whether something is there
// (CryptPlanCall; a large plan in parts, several calls at once, beside the
// walk). Lives on the GUI thread; the work runs on a thread of its own, and
// the signals come on the GUI thread. One planning at a time per job. A
// single file is planned the same way: a batch of one.
class PlanJob : public QObject
{
    Q_OBJECT

public:
    explicit PlanJob(ToolPaths tools, QObject* parent = nullptr);
    // Cancels a planning under way and waits for its thread, which ends
    // quickly: CRYPT's plan-only call is killed.
    ~PlanJob() override;

    // Starts planning and returns at once; finished() or failed() follows,
    // unless cancel() comes first. Chosen paths are the file system's bytes;
    // direction is the one a command asked for, or none when the names are
    // to decide (BatchPlan::select); format is what an encryption writes.
    // Ignored while a planning is under way.
    void start(const QByteArrayList& chosen,
               std::optional<CipherDirection> direction = std::nullopt,
               EncryptionFormat format = EncryptionFormat::Native);
    // Stops a planning under way: the walk stops, CRYPT's plan-only call is
    // killed, and cancelled() comes once its thread has ended. Neither
    // finished() nor failed() comes for it.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // Files found so far; at most about ten times a second.
    void progressed(int filesFound);
    void finished(const vornik::cipher::BatchPlan& plan);
    // CRYPT could not say what the run would do; reason in words for a
    // person, in lower case.
    void failed(const QString& reason);
    void cancelled();

private:
    struct Work;
    void workEnded();

    ToolPaths m_tools;
    std::shared_ptr<Work> m_work;
    QThread* m_thread = nullptr;
    bool m_running = false;
};

} // namespace vornik::cipher

Q_DECLARE_METATYPE(vornik::cipher::BatchPlan)
