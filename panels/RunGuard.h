#pragma once

#include <QObject>
#include <QPointer>

namespace vornik::panels {

// One run at a time for the whole window. Every command that can start a run
// of the cipher program (a panel's perform, the file commands, a dropped
// file, the file strip) claims the guard before it does anything else and
// releases it at its end; while the guard is claimed every other command is
// refused. Whatever offers a way to start a run follows runningChanged():
// the drop target takes no drop, the strip's button is disabled.
class RunGuard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Claims the guard unless it is claimed already; says whether it did.
    [[nodiscard]] bool tryClaim();
    void release();
    bool isRunning() const { return m_running; }

signals:
    void runningChanged(bool running);

private:
    bool m_running = false;
};

// Holds the guard for as long as it lives, when it could claim it.
class RunClaim
{
public:
    explicit RunClaim(RunGuard* guard);
    ~RunClaim();
    RunClaim(const RunClaim&) = delete;
    RunClaim& operator=(const RunClaim&) = delete;

    bool holds() const { return m_holds; }

private:
    QPointer<RunGuard> m_guard;
    bool m_holds = false;
};

} // namespace vornik::panels
