/*
 * A flag on the guard admits one run; a RunClaim gives back only what it claimed.
 */
#include "panels/RunGuard.h"

namespace vornik::panels {

bool RunGuard::tryClaim()
{
    if (m_running)
        return false;
    // Set before the signal, so slots asking isRunning() see the new state.
    m_running = true;
    emit runningChanged(true);
    return true;
}

void RunGuard::release()
{
    if (!m_running)
        return;
    m_running = false;
    emit runningChanged(false);
}

RunClaim::RunClaim(RunGuard* guard) : m_guard(guard), m_holds(guard && guard->tryClaim()) {}

RunClaim::~RunClaim()
{
    if (m_holds && m_guard)
        m_guard->release();
}

} // namespace vornik::panels
