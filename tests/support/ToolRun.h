#pragma once

#include <functional>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a program to its end, the way the application does: an explicit
// argument list, no shell, a replaced environment. childSetUp, if given,
// runs in the child between fork and exec (async-signal-safe calls only).
struct ToolRun
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;

    static ToolRun run(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment(),
                       const std::function<void()>& childSetUp = {});
};

// The two builds of CRYPT and SHRED.
QString testCrypt(); // cheap key derivation, salt fixable
QString testShred();
QString realCrypt(); // as installed
QString realShred();

// An environment that holds only SHRED, as the application gives CRYPT.
QProcessEnvironment shredOnlyEnvironment(const QString& shred = testShred());

QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
// Deterministic content that is not all one byte.
QByteArray patternBytes(qsizetype size, int seed = 1);
// Names in a folder, hidden ones included, sorted.
QStringList entriesOf(const QString& folder);
// Removes everything in a folder by the entries' bytes, names that are not
// UTF-8 included (which QDir, reading them as text, cannot remove).
void removeEntriesByBytes(const QString& folder);
