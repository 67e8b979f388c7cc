#include "cipher/ChildProcessGuard.h"

#include <csignal>
#include <QProcess>
#include <sys/prctl.h>
#include <unistd.h>

namespace vornik::cipher {

void endWithThisProcess(QProcess& process)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: async-signal-safe calls only.
    process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            ::_exit(127);
        // The parent may have died before the request was made; the child
        // then belongs to another process already and must not run.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

} // namespace vornik::cipher
