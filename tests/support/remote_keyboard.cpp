// A keyboard for a headless GNOME Shell compositor (mutter), which has no
// input devices of its own: a remote-desktop session over mutter's D-Bus
// interface gives its seat a keyboard. Lines written to the named pipe
// given as the argument ("ctrl c", "shift End") are pressed on it; "ready"
// on standard output, the last thing it writes there, says that the
// keyboard is there.

#include <cstdio>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <unistd.h>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

const QHash<QString, quint32> keysyms{
    {QStringLiteral("ctrl"), 0xffe3}, {QStringLiteral("shift"), 0xffe1},
    {QStringLiteral("End"), 0xff57},  {QStringLiteral("Home"), 0xff50},
    {QStringLiteral("c"), 0x63},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: remote_keyboard PIPE\n", stderr);
        return 2;
    }
    QDBusInterface desktop(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                           QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
    const QDBusReply<QDBusObjectPath> created = desktop.call(QStringLiteral("CreateSession"));
    if (!created.isValid()) {
        std::fprintf(stderr, "remote_keyboard: %s\n", qPrintable(created.error().message()));
        return 1;
    }
    QDBusInterface session(service, created.value().path(),
                           QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"));
    const QDBusReply<void> started = session.call(QStringLiteral("Start"));
    if (!started.isValid()) {
        std::fprintf(stderr, "remote_keyboard: %s\n", qPrintable(started.error().message()));
        return 1;
    }
    // The seat gets its keyboard with the first key pressed.
    for (const bool pressed : {true, false})
        session.call(QStringLiteral("NotifyKeyboardKeysym"), keysyms.value(QStringLiteral("shift")),
                     pressed);
    const int pipe = ::open(argv[1], O_RDWR | O_NONBLOCK);
    if (pipe < 0) {
        std::perror("remote_keyboard");
        return 1;
    }
    QByteArray pending;
    QSocketNotifier readable(pipe, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(pipe, buffer, sizeof buffer);
        if (got > 0)
            pending.append(buffer, got);
        int end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList keys = QString::fromUtf8(pending.left(end)).split(QLatin1Char(' '));
            pending.remove(0, end + 1);
            for (const QString& key : keys)
                session.call(QStringLiteral("NotifyKeyboardKeysym"), keysyms.value(key), true);
            for (auto key = keys.rbegin(); key != keys.rend(); ++key)
                session.call(QStringLiteral("NotifyKeyboardKeysym"), keysyms.value(*key), false);
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
