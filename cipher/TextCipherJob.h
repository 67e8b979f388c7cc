#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/PipelineResult.h"
#include "cipher/ToolPaths.h"

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <thread>

namespace vornik::cipher {

class CipherToolRun;
class PrivateWorkFolder;

// One text through the cipher program: the text's bytes (PlaintextEncoding.h)
// into a temporary file in a private folder, the tool run on it, its output
// file read back as text, and the folder removed with everything in it,
// whatever happened. Works on plain strings; the views are the caller's
// business.
//
// start() returns at once; finished() follows from the event loop once the
// tool has ended (also for a text that never reached it), and the folder is
// gone by then. Converting and writing the text, and reading and converting
// the result, happen on a thread of their own, so that a large text does not
// keep the caller's event loop. A job that is destroyed while its run lives
// stops the tool and removes the folder as well.
class TextCipherJob : public QObject
{
    Q_OBJECT

public:
    explicit TextCipherJob(ToolPaths tools, QObject* parent = nullptr);
    ~TextCipherJob() override;

    // The command line of a run on inputPath. The password is no part of it:
    // passwordLength bytes of it come first on standard input, as they are.
    static QStringList arguments(CipherDirection direction, qsizetype passwordLength,
                                 const QString& inputPath);
    // What the tool reads on standard input: the password's UTF-8 bytes,
    // bare (a password read from a descriptor has no quotes taken off).
    static QByteArray standardInput(const QString& password);

    // Starts a run unless one lives; says whether it started.
    [[nodiscard]] bool start(CipherDirection direction, const QString& password,
                             const QString& sourceText);
    bool isRunning() const { return m_running; }

    // The format of an encryption (native unless set): in age's, the text's
    // UTF-8 is encrypted and the result is age's armor. Decrypting reads both.
    void setEncryptionFormat(EncryptionFormat format) { m_format = format; }

public slots:
    // Stops the live run; finished() still comes, Cancelled.
    void cancel();

signals:
    // Once per start(). A receiver that deletes the job does so with deleteLater().
    void finished(const vornik::cipher::PipelineResult& result);

private:
    void onRunEnded();
    void finish(PipelineResult result);
    void finishSoon(PipelineResult result);
    // Does work on a thread of its own, then hands what it made to `then`
    // on the job's thread, from the event loop.
    template <typename Work, typename Then> void runOffThread(Work work, Then then);
    void joinWorker();

    ToolPaths m_tools;
    EncryptionFormat m_format = EncryptionFormat::Native;
    QString m_sourceText; // for the stray character a failed decryption names
    std::unique_ptr<PrivateWorkFolder> m_folder;
    std::unique_ptr<CipherToolRun> m_run;
    QString m_outputPath;
    bool m_running = false;
    bool m_cancelled = false;
    std::thread m_worker;
};

} // namespace vornik::cipher
