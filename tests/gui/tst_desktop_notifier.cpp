// The desktop notice of a finished batch, sent to a notification service on
// a session bus of the test's own (a private dbus-daemon).

#include "panels/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

using vornik::panels::NoticeUrgency;
using vornik::panels::SessionBusNotifier;

// Makes the enum known to QMetaType, through which addColumn and QFETCH carry the urgency column
// of the data table below.
Q_DECLARE_METATYPE(vornik::panels::NoticeUrgency)

namespace {

// Stands in for the desktop's notification service and keeps what it is told.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One entry for each Notify call, with the eight arguments in the order of the signature:
    // at(0) is the application name, at(7) the timeout. The test reads them by these positions.
    QList<QVariantList> calls;

public slots:
    // Name and parameter types are the contract: on the bus this slot has the signature
    // susssasa{sv}i. Changing a type here changes the method that callers have to match.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout)
    {
        calls << QVariantList{appName, replacesId, appIcon, summary,
                              body,    actions,    hints,   expireTimeout};
        // The size after the append serves as the notice's id, so the first call gets 1. Zero must
        // not be given out, as replacesId uses it for "replaces nothing".
        return uint(calls.size());
    }
};

} // namespace

class DesktopNotifierTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theNoticeReachesTheNotificationService_data();
    void theNoticeReachesTheNotificationService();
    void withoutAServiceNothingHappens();

private:
    QProcess m_daemon;
    QString m_address;
};

void DesktopNotifierTest::initTestCase()
{
    // With --nofork the process started here is the daemon itself, so terminate() reaches it.
    // --print-address writes the address to standard output, where it is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    QVERIFY2(m_daemon.waitForStarted(10000), qPrintable(m_daemon.errorString()));
    // Waits for a whole line, as the address could otherwise be read in part.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // Before the first use of the session bus, which reads it once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    // The shared connection is opened here, while the variable already points to the private
    // daemon. Later sessionBus() calls return this same connection.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void DesktopNotifierTest::cleanupTestCase()
{
    m_daemon.terminate();
    // A daemon that ignores the polite request for five seconds is killed; the last wait lets it
    // end before QProcess is destroyed.
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

void DesktopNotifierTest::theNoticeReachesTheNotificationService_data()
{
    QTest::addColumn<NoticeUrgency>("urgency");
    QTest::addColumn<int>("level"); // the hint's byte
    // The levels are the urgency values of the notification protocol: 1 is normal, 2 is critical.
    QTest::newRow("normal") << NoticeUrgency::Normal << 1;
    QTest::newRow("critical: stays until seen") << NoticeUrgency::Critical << 2;
}

void DesktopNotifierTest::theNoticeReachesTheNotificationService()
{
    QFETCH(NoticeUrgency, urgency);
    QFETCH(int, level);
    // A named connection of its own keeps the service a bus client apart from the shared session
    // connection.
    QDBusConnection server =
        QDBusConnection::connectToBus(m_address, QStringLiteral("notification service"));
    QVERIFY(server.isConnected());
    NotificationService service;
    // The object goes up before the name is claimed, so a caller that sees the name finds
    // something to answer it.
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

    SessionBusNotifier notifier(QStringLiteral("org.vornik.Vornik"));
    notifier.notify(QStringLiteral("Encryption finished"), QStringLiteral("Encrypted 300 files"),
                    urgency);
    // The slot runs from this thread's event loop, so the check has to keep it turning rather than
    // block.
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 10000);
    const QVariantList call = service.calls.first();
    QCOMPARE(call.at(0).toString(), QCoreApplication::applicationName());
    QCOMPARE(call.at(1).toUInt(), 0u);
    QCOMPARE(call.at(2).toString(), QStringLiteral("org.vornik.Vornik"));
    QCOMPARE(call.at(3).toString(), QStringLiteral("Encryption finished"));
    QCOMPARE(call.at(4).toString(), QStringLiteral("Encrypted 300 files"));
    QCOMPARE(call.at(5).toStringList(), QStringList());
    const QVariantMap hints = call.at(6).toMap();
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.vornik.Vornik"));
    // A byte on the bus, as the notification protocol has it: servers drop
    // an urgency of another type.
    const QVariant sent = hints.value(QStringLiteral("urgency"));
    // The type is compared before the value, since value<uchar>() would also convert a plain int
    // and hide the difference.
    QCOMPARE(sent.metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(int(sent.value<uchar>()), level);
    // With -1 the protocol leaves the expiry time to the server.
    QCOMPARE(call.at(7).toInt(), -1);

    // The next data row claims the name again, and withoutAServiceNothingHappens() requires that
    // it has no owner.
    server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification service"));
}

void DesktopNotifierTest::withoutAServiceNothingHappens()
{
    // No one owns the name: the call goes out, its error reply is dropped,
    // and notify() neither waits nor complains.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")));
    SessionBusNotifier(QStringLiteral("org.vornik.Vornik"))
        .notify(QStringLiteral("Decryption finished"), QStringLiteral("Decrypted 2 files"),
                NoticeUrgency::Normal);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "tst_desktop_notifier.moc"
