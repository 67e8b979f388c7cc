#pragma once

#include "cipher/BatchReport.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/ToolPaths.h"

#include <memory>
#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

class CipherToolRun;

// The files of a run through one run of CRYPT, which derives the key once
// for all of them: one file chosen on its own is a batch of one, with the
// same call and the same result lines. The password and the list of files
// go to the tool's standard input, so neither appears on its command line:
// the password as exactly its bytes (whatever they hold, line feeds
// included), then each path's bytes followed by NUL. Each file is done on
// its own: one that fails leaves nothing of its own and the others go on.
//
// start() returns at once; the tool's lines come as fileStarted() and
// progressed(), and finished() says how it ended once the tool has exited
// (never from inside start()). A file counts as written only when CRYPT
// names the file it wrote and that file is there.
class FileBatchJob : public QObject
{
    Q_OBJECT

public:
    explicit FileBatchJob(ToolPaths tools, QObject* parent = nullptr);
    ~FileBatchJob() override;

    // The command line and the standard input of a run.
    static QStringList arguments(CipherDirection direction, qsizetype passwordLength,
                                 EncryptionFormat format = EncryptionFormat::Native);
    static QByteArray standardInput(const QByteArray& password, const QByteArrayList& sources);

    // Starts the tool on the planned files of a report made before the run
    // (BatchReport::of), which comes back filled in. The password is sent
    // as its UTF-8 bytes.
    void start(const BatchReport& plan, const QString& password);
    // Stops the tool: the files done stay, the one under way is not written.
    void cancel();
    bool isRunning() const { return m_run != nullptr; }

signals:
    // The tool has started on the file at this place in the plan (from 1).
    void fileStarted(int place, int count, const QByteArray& source);
    // Over the bytes of the whole run.
    void progressed(qint64 done, qint64 total);
    void finished(const vornik::cipher::BatchReport& report);

private:
    // What CRYPT's result line said of one file.
    struct Result
    {
        enum class Kind
        {
            Written,
            Failed,
            Untried,
        };
        Kind kind = Kind::Failed;
        QByteArray written; // Written
        int status = 0;     // Failed
        QString reason;     // Failed
    };

    void readLine(const QByteArray& text);
    void finish();
    void emitFinished();

    ToolPaths m_tools;
    std::unique_ptr<CipherToolRun> m_run;
    BatchReport m_report;
    QHash<qint64, Result> m_results; // by place in the plan
    bool m_listed = false;           // the tool's "batch" line came: it took the list
};

} // namespace vornik::cipher
