/*
 * Runs one program through QProcess and collects how it went, driven by the process's signals
 * instead of waiting. Output is drained as it arrives: standard output is kept, cut into lines, or
 * both, and standard error is kept up to a limit. The run ends through onFinished, through
 * onErrorOccurred, or inside start() when the path is refused, and all three go through markEnded,
 * which emits ended(). That can happen before start() returns, so connect to the signals first.
 * Only the destructor blocks, to stop a program that is still alive.
 */
#include "cipher/CipherToolRun.h"

#include "cipher/ChildProcessGuard.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QStringDecoder>

namespace vornik::cipher {

namespace {

// How CRYPT marks a line of standard error that does not end the run.
const QString warningPrefix = QStringLiteral("CRYPT: warning: ");
constexpr qsizetype maximumLineLength = 300;

// A line too long for a person loses its middle, not its end: the start says
// what was being done and the end why it failed ("File name too long").
QString shortened(const QString& line)
{
    if (line.size() <= maximumLineLength)
        return line;
    // Of the 300 units kept, 100 come from the start and 200 from the end, with an ellipsis
    // between them. If unit 99 opens a surrogate pair, the head shrinks to 99; if the tail would
    // begin with the second half of one, it shrinks to 199.
    qsizetype head = maximumLineLength / 3;
    qsizetype tail = maximumLineLength - head;
    // Never half of a character that takes two UTF-16 units.
    if (line.at(head - 1).isHighSurrogate())
        --head;
    if (line.at(line.size() - tail).isLowSurrogate())
        --tail;
    return line.left(head) + QChar(0x2026) + line.right(tail);
}

QStringList nonEmptyLines(const QByteArray& bytes)
{
    // Bytes that are not valid UTF-8, such as a character cut in two at standardErrorLimit, become
    // replacement characters and do not fail. Trimming also removes a carriage return.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

} // namespace

QString ToolRunOutcome::errorLine() const
{
    for (const QString& line : nonEmptyLines(standardError)) {
        if (!line.startsWith(warningPrefix))
            return shortened(line);
    }
    return {};
}

QStringList ToolRunOutcome::warnings() const
{
    QStringList found;
    for (const QString& line : nonEmptyLines(standardError)) {
        if (line.startsWith(warningPrefix))
            found.append(shortened(line.sliced(warningPrefix.size())));
    }
    return found;
}

CipherToolRun::CipherToolRun(QObject* parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    endWithThisProcess(m_process);
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(stopGracePeriod);

    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            &CipherToolRun::readStandardOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &CipherToolRun::readStandardError);
    connect(&m_process, &QProcess::finished, this, &CipherToolRun::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &CipherToolRun::onErrorOccurred);
    // A cancel that came before the program was fully started takes effect now.
    connect(&m_process, &QProcess::started, this, [this] {
        if (m_outcome.cancelled)
            m_process.terminate();
    });
    connect(&m_killTimer, &QTimer::timeout, &m_process, &QProcess::kill);
}

CipherToolRun::~CipherToolRun()
{
    if (!m_ended && m_process.state() != QProcess::NotRunning)
        stopWithoutEventLoop();
}

void CipherToolRun::start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment)
{
    // A bare name would be looked up through the application's PATH.
    if (!QFileInfo(program).isAbsolute()) {
        // The ending keeps its initial value, NotStarted, so the refusal reads like any other
        // failed start.
        m_outcome.startError = tr("not an absolute path");
        markEnded();
        return;
    }
    m_process.setProcessEnvironment(environment);
    const bool feedsInput = !m_standardInput.isEmpty();
    if (feedsInput)
        m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    m_process.start(program, arguments);
    // A start that has already failed leaves the process not running, and then there is nothing to
    // write to.
    if (feedsInput && m_process.state() != QProcess::NotRunning) {
        // Written once the program runs; then the end of its input.
        m_process.write(m_standardInput);
        m_process.closeWriteChannel();
    }
    m_standardInput.fill('\0');
    m_standardInput.clear();
}

void CipherToolRun::start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment, const QByteArray& standardInput)
{
    m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    start(program, arguments, environment);
    // The call above may have ended the run already, for instance over a relative path.
    if (m_ended)
        return;
    // Buffered by QProcess and written once the program runs; the end of
    // the bytes is the end of its input.
    m_process.write(standardInput);
    m_process.closeWriteChannel();
}

void CipherToolRun::cancel()
{
    // A second Cancel does nothing; restarting the timer would put off the kill.
    if (m_ended || m_outcome.cancelled)
        return;
    m_outcome.cancelled = true;
    // While the program is still starting, SIGTERM is left to the started handler, but the grace
    // period counts from now.
    if (m_process.state() == QProcess::Running)
        m_process.terminate();
    m_killTimer.start();
}

// For the destructor, where no timer can fire any more, so the grace period is waited out here.
// After SIGKILL the wait has no limit, which makes sure the process is reaped before m_process
// goes.
void CipherToolRun::stopWithoutEventLoop()
{
    m_outcome.cancelled = true;
    m_process.terminate();
    if (!m_process.waitForFinished(int(stopGracePeriod.count()))) {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
}

void CipherToolRun::readStandardOutput()
{
    const QByteArray chunk = m_process.readAllStandardOutput();
    if (chunk.isEmpty())
        return;
    if (m_collectsStandardOutput)
        m_outcome.standardOutput += chunk;
    if (isSignalConnected(QMetaMethod::fromSignal(&CipherToolRun::standardOutputLine)))
        splitIntoLines(chunk);
}

// A line may span several chunks, so its beginning waits in m_partialLine: "ab" and then "c\nd"
// signal "abc" and keep "d". A line of 4096 bytes still passes; at 4097 it is dropped and the flag
// skips the rest of it, across chunks, until its line feed. Memory for a line without end
// therefore stays bounded.
void CipherToolRun::splitIntoLines(const QByteArray& chunk)
{
    qsizetype from = 0;
    while (from < chunk.size()) {
        const qsizetype end = chunk.indexOf('\n', from);
        const qsizetype stop = end < 0 ? chunk.size() : end;
        if (!m_skippingOverlongLine)
            m_partialLine += QByteArrayView(chunk).sliced(from, stop - from);
        if (m_partialLine.size() > standardOutputLineLimit) {
            m_partialLine.clear();
            m_skippingOverlongLine = true;
        }
        if (end < 0)
            break;
        if (!m_skippingOverlongLine)
            emit standardOutputLine(m_partialLine);
        m_partialLine.clear();
        m_skippingOverlongLine = false;
        from = end + 1;
    }
}

void CipherToolRun::flushPartialLine()
{
    if (!m_partialLine.isEmpty() && !m_skippingOverlongLine)
        emit standardOutputLine(m_partialLine);
    m_partialLine.clear();
    m_skippingOverlongLine = false;
}

void CipherToolRun::readStandardError()
{
    const QByteArray chunk = m_process.readAllStandardError();
    // The pipe is emptied even when there is no room left, or the program could stall on it. With
    // 4000 bytes held, a chunk of 200 adds 96.
    const qsizetype room = standardErrorLimit - m_outcome.standardError.size();
    if (room > 0)
        m_outcome.standardError += chunk.left(room);
}

void CipherToolRun::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_ended)
        return;
    // What is still buffered is read first, and the unfinished last line follows it, so that all
    // of it precedes ended().
    readStandardOutput();
    flushPartialLine();
    readStandardError();
    m_outcome.ending = exitStatus == QProcess::NormalExit ? ToolRunOutcome::Ending::Exited
                                                          : ToolRunOutcome::Ending::Crashed;
    m_outcome.exitCode = exitCode;
    markEnded();
}

void CipherToolRun::onErrorOccurred(QProcess::ProcessError error)
{
    // Other errors do not end the run here: after a crash QProcess also emits finished, which
    // onFinished handles. A failed start brings no finished signal.
    if (error != QProcess::FailedToStart || m_ended)
        return;
    m_outcome.ending = ToolRunOutcome::Ending::NotStarted;
    m_outcome.startError = m_process.errorString();
    markEnded();
}

void CipherToolRun::markEnded()
{
    m_killTimer.stop();
    // Set before the signal, so that a receiver already sees hasEnded() as true and a late process
    // signal is ignored.
    m_ended = true;
    emit ended();
}

} // namespace vornik::cipher
