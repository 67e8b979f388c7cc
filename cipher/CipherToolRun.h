#pragma once

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace vornik::cipher {

// How one run of the cipher program ended.
struct ToolRunOutcome
{
    enum class Ending
    {
        NotStarted, // the program could not be found or executed
        Exited,     // it returned an exit status
        Crashed,    // a signal ended it
    };

    Ending ending = Ending::NotStarted;
    int exitCode = -1;
    bool cancelled = false;    // cancel() was called while it ran
    QByteArray standardOutput; // everything it wrote there
    QByteArray standardError;  // the beginning of what it wrote there
    QString startError;        // why it could not be started

    bool exitedWith(int code) const { return ending == Ending::Exited && exitCode == code; }
    // The first non-empty line of standard error that is not a warning,
    // trimmed; a long one keeps its start and its end, which says why.
    QString errorLine() const;
    // The warnings on standard error (lines that begin "CRYPT: warning: "),
    // each without that prefix, kept short like the error line. A run that
    // succeeded may have some.
    QStringList warnings() const;
};

// Runs the cipher program once: by absolute path, with the given arguments
// and environment and no shell. Standard output and standard error are read
// while it runs, so it never stalls on a full pipe; standard input and the
// working directory are the application's own. start() returns at once and
// ended() reports the end; nothing waits for it, and there is no time-out.
// A run destroyed while its program lives stops the program (SIGTERM, then
// SIGKILL after the grace period) and reaps it.
class CipherToolRun : public QObject
{
    Q_OBJECT

public:
    // How long Cancel lets the program end on its own before it is killed.
    static constexpr std::chrono::milliseconds stopGracePeriod{2000};
    // Standard error beyond this is read and dropped.
    static constexpr qsizetype standardErrorLimit = 4096;
    // A line of standard output longer than this is dropped, not signalled.
    static constexpr qsizetype standardOutputLineLimit = 4096;

    explicit CipherToolRun(QObject* parent = nullptr);
    ~CipherToolRun() override;

    // Whether standard output is kept in the outcome (it is by default). A
    // caller that follows only the lines turns it off, so that a talkative
    // program cannot make the application's memory grow.
    void setCollectsStandardOutput(bool collects) { m_collectsStandardOutput = collects; }

    // Bytes for the program's standard input, which is closed after them.
    // Without them the program reads the application's own standard input.
    // The run's own copy is wiped once they have been handed on.
    void setStandardInput(QByteArray bytes) { m_standardInput = std::move(bytes); }

    void start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment);
    // The same, with these bytes as the program's whole standard input
    // instead of the application's own.
    void start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment, const QByteArray& standardInput);

    bool hasEnded() const { return m_ended; }
    const ToolRunOutcome& outcome() const { return m_outcome; }

public slots:
    // Asks the program to stop (SIGTERM), and kills it if it is still there
    // after the grace period. The run still ends only when it has exited.
    void cancel();

signals:
    // One line of standard output, without its line feed, as soon as it is
    // complete (an unfinished last line comes when the program has ended).
    // Every line has been signalled before ended().
    void standardOutputLine(const QByteArray& line);
    void ended();

private:
    void readStandardOutput();
    void splitIntoLines(const QByteArray& chunk);
    void flushPartialLine();
    void readStandardError();
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError error);
    void stopWithoutEventLoop();
    void markEnded();

    QProcess m_process;
    QTimer m_killTimer;
    ToolRunOutcome m_outcome;
    QByteArray m_partialLine;
    QByteArray m_standardInput;
    bool m_skippingOverlongLine = false;
    bool m_collectsStandardOutput = true;
    bool m_ended = false;
};

} // namespace vornik::cipher
