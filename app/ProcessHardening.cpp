/*
 * Makes two independent system calls and returns one line for each that fails, so an empty list
 * means both worked.
 */
#include "app/ProcessHardening.h"

#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace vornik::app {

QStringList keepMemoryOutOfDumps()
{
    QStringList failures;
    // The hard limit is 0 too, so an unprivileged process cannot raise it again.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0)
        failures << QStringLiteral("core file limit: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        failures
            << QStringLiteral("not dumpable: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return failures;
}

} // namespace vornik::app
