#pragma once

#include <QByteArray>
#include <QFile>

// The process's resident memory in MiB (VmRSS of /proc/self/status), or 0
// where it cannot be read. Shared by the benchmark programs.
inline double residentMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
