#pragma once

#include <chrono>
#include <QClipboard>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace vornik::app {

// Clears the application's secret copy from a Wayland compositor's
// clipboard or primary selection where the application itself cannot: a
// Wayland client without the keyboard focus may not change the clipboard
// (GNOME ignores it, and its copy stays). wl-copy --clear can: it uses the
// data-control protocol where the compositor offers it (wlroots compositors,
// KWin) and otherwise a surface of its own that the compositor focuses
// (GNOME). It runs only while the clipboard still offers the marker type of
// secret copies (wl-paste --list-types), so that another program's copy made
// meanwhile stays; the copy itself is never read. Both tools run by their
// absolute paths, without a shell.
class WaylandClipboardClearer : public QObject
{
    Q_OBJECT

public:
    struct Tools
    {
        QString copy;
        QString paste;
    };
    // wl-clipboard's tools where Debian installs them.
    static Tools installedTools();

    explicit WaylandClipboardClearer(Tools tools = installedTools(), QObject* parent = nullptr);

    // True when both tools are there to run.
    bool isAvailable() const;

    // Starts clearing the clipboard or the primary selection if it still
    // holds a secret copy; finished() tells how it went.
    void clear(QClipboard::Mode mode);
    // Clears at once, waiting at most the timeout, without looking at the
    // types first: for the application's end, while the application knows
    // that it still owns the copy.
    [[nodiscard]] bool clearNow(QClipboard::Mode mode, std::chrono::milliseconds timeout);

signals:
    // cleared: the copy was still there and has gone.
    void finished(QClipboard::Mode mode, bool cleared);

private:
    QProcess* start(const QString& program, QClipboard::Mode mode, QStringList arguments);
    void clearIfMarked(QClipboard::Mode mode, QProcess* listing);

    Tools m_tools;
};

} // namespace vornik::app
