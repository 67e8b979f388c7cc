#pragma once

#include <QStringList>

namespace vornik::app {

// Keeps the texts and passwords in this process's memory out of core dumps
// and away from other processes of the same user: no core file is written
// (RLIMIT_CORE 0) and the process is not dumpable (PR_SET_DUMPABLE 0), which
// also bars debuggers from attaching. Returns what could not be done.
QStringList keepMemoryOutOfDumps();

} // namespace vornik::app
