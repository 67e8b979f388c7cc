#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace vornik::panels {

// The files an open panel chose, as the file system's bytes. The panel
// shows names as text, which holds a name that is not UTF-8 only lossily:
// each path is the one file whose bytes it stands for, and never another
// that reads the same. Where several files' names read as a chosen one,
// which was meant cannot be told, and nothing is taken.
struct ChosenPaths
{
    QByteArrayList native;
    QString ambiguous; // the chosen path that several files read as, else empty

    static ChosenPaths of(const QStringList& shown);
};

} // namespace vornik::panels
