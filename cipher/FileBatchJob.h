#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/BatchReport.h"
#include "cipher/ToolPaths.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

class ToolRunWaiter;

// The files of a batch through one run of CRYPT, which derives the key once
// for all of them. The list of files, and the password before it, go to the
// tool's standard input, so neither appears on its command line and no list
// is too long for one. Each file is done on its own: one that fails leaves
// nothing of its own and the others go on. The tool's lines are passed on as
// the file it has started and the bytes done over the whole batch.
class FileBatchJob : public QObject
{
    Q_OBJECT

public:
    explicit FileBatchJob(ToolPaths tools, QObject* parent = nullptr);

    // The command line and the standard input of the run. A password that
    // holds a line feed cannot be read from the input; it goes on the
    // command line then, as for a single file.
    static QStringList arguments(CipherDirection direction, const QString& password,
                                 EncryptionFormat format = EncryptionFormat::Native);
    static QByteArray standardInput(const QString& password, const QStringList& files);

    // Runs the tool on the plan's files and returns when it has exited.
    BatchReport run(const BatchPlan& plan, const QString& password,
                    ToolRunWaiter* waiter = nullptr);

signals:
    // The tool has started on the file at this place in the plan (from 1).
    void fileStarted(int place, int count, const vornik::cipher::FileRun& file);
    void progressed(qint64 done, qint64 total);

private:
    ToolPaths m_tools;
};

} // namespace vornik::cipher
