/*
 * Hands the wait to the run itself and leaves the description unused.
 */
#include "cipher/ToolRunWaiter.h"

#include "cipher/CipherToolRun.h"

namespace vornik::cipher {

void UninterruptibleWaiter::waitFor(CipherToolRun& run, const QString&)
{
    run.waitForExit(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vornik::cipher
