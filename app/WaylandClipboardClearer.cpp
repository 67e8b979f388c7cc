/*
 * Clears a secret copy by running wl-clipboard's tools as child processes. The usual path has two
 * steps that do not block: list the offered types, then run the clearing tool only if the marker
 * type is among them; the finished signal reports the outcome. clearNow skips the listing, blocks,
 * and returns its result instead of emitting the signal. Each run carries its own mode and
 * process, so clipboard and primary selection can be cleared side by side.
 */
#include "app/WaylandClipboardClearer.h"

#include "panels/SecretCopy.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace vornik::app {

namespace {

// Neither tool takes longer on a working compositor; one that never answers
// must not keep a process around.
constexpr std::chrono::milliseconds toolTimeout = std::chrono::seconds(5);

bool isRunnable(const QString& path)
{
    // A bare name would make QProcess search PATH, and a directory can count as executable, hence
    // the first two checks.
    const QFileInfo file(path);
    return file.isAbsolute() && file.isFile() && file.isExecutable();
}

bool endedWell(const QProcess* process)
{
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

} // namespace

WaylandClipboardClearer::Tools WaylandClipboardClearer::installedTools()
{
    return {QStringLiteral("/usr/bin/wl-copy"), QStringLiteral("/usr/bin/wl-paste")};
}

WaylandClipboardClearer::WaylandClipboardClearer(Tools tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

bool WaylandClipboardClearer::isAvailable() const
{
    return isRunnable(m_tools.copy) && isRunnable(m_tools.paste);
}

QProcess* WaylandClipboardClearer::start(const QString& program, QClipboard::Mode mode,
                                         QStringList arguments)
{
    if (mode == QClipboard::Selection)
        arguments.prepend(QStringLiteral("--primary"));
    auto* process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    return process;
}

void WaylandClipboardClearer::clear(QClipboard::Mode mode)
{
    QProcess* listing = start(m_tools.paste, mode, {QStringLiteral("--list-types")});
    // The timer belongs to the process and goes with it. A killed process still emits finished,
    // with a crash exit that counts as failure. Each step has its own 5 seconds, so both together
    // may take about 10.
    QTimer::singleShot(toolTimeout, listing, [listing] { listing->kill(); });
    connect(listing, &QProcess::finished, this,
            [this, mode, listing] { clearIfMarked(mode, listing); });
    connect(listing, &QProcess::errorOccurred, this,
            [this, mode, listing](QProcess::ProcessError e) {
                // Other errors, such as a crash, are followed by the process's finished signal,
                // which reports them; only a failed start has none. Without this check the outcome
                // would be reported twice.
                if (e != QProcess::FailedToStart)
                    return;
                listing->deleteLater();
                emit finished(mode, false);
            });
}

void WaylandClipboardClearer::clearIfMarked(QClipboard::Mode mode, QProcess* listing)
{
    // Deferred because this runs inside the process's own signal, and its output is still read
    // below.
    listing->deleteLater();
    // An empty clipboard ends wl-paste with a failure; so does anything else
    // that leaves nothing to clear.
    const QStringList types =
        QString::fromUtf8(listing->readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!endedWell(listing) || !types.contains(panels::secretCopyMarkerFormat())) {
        emit finished(mode, false);
        return;
    }
    QProcess* clearing = start(m_tools.copy, mode, {QStringLiteral("--clear")});
    QTimer::singleShot(toolTimeout, clearing, [clearing] { clearing->kill(); });
    connect(clearing, &QProcess::finished, this, [this, mode, clearing] {
        clearing->deleteLater();
        emit finished(mode, endedWell(clearing));
    });
    connect(clearing, &QProcess::errorOccurred, this,
            [this, mode, clearing](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart)
                    return;
                clearing->deleteLater();
                emit finished(mode, false);
            });
}

bool WaylandClipboardClearer::clearNow(QClipboard::Mode mode, std::chrono::milliseconds timeout)
{
    QProcess* clearing = start(m_tools.copy, mode, {QStringLiteral("--clear")});
    const bool done = clearing->waitForFinished(static_cast<int>(timeout.count()));
    if (!done)
        clearing->kill();
    clearing->waitForFinished(100);
    // A tool that had to be killed, or never started, leaves done false and counts as not cleared.
    const bool cleared = done && endedWell(clearing);
    delete clearing;
    return cleared;
}

} // namespace vornik::app
