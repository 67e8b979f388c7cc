// One window per session: a second start hands its files to the window open
// already over the session bus and ends; without a bus it has its own.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <QUrl>

// Starts the application's test driver as separate processes and reads from their output which one
// received the file. A first process waits for an offer in the temporary folder; then a second
// process, or a D-Bus call made by the test itself, offers the encrypted letter kept in a
// subfolder. The children inherit the test's environment and so its session bus, unless a test
// replaces the address. waitForLine() must see the first one's opening output before the next
// step.
class TestSingleWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("elsewhere")));
        QFile letter(m_dir->filePath(QStringLiteral("elsewhere/letter.txt.crypt")));
        QVERIFY(letter.open(QIODevice::WriteOnly));
        letter.write("not really encrypted\n");
    }

    void cleanup() { m_dir.reset(); }

    void aSecondStartHandsItsFilesToTheFirstWindow()
    {
        QProcess first;
        // The first runs in the parent folder, where there is no letter.txt.crypt, so the relative
        // name given below is right only if it is resolved against the second's folder.
        start(first, QStringLiteral("await offer"), {}, m_dir->path());
        QVERIFY(waitForLine(first, "dumpable"));

        // Started elsewhere, with a relative name and a direction.
        QProcess second;
        start(second, QStringLiteral("offered"),
              {QStringLiteral("--decrypt"), QStringLiteral("letter.txt.crypt")},
              m_dir->filePath(QStringLiteral("elsewhere")));
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // No window of its own.
        QCOMPARE(second.readAllStandardOutput(), QByteArray());

        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        // waitForLine() only peeked, so this still holds the output from its first byte.
        const QString output = QString::fromUtf8(first.readAllStandardOutput());
        const QString file = m_dir->filePath(QStringLiteral("elsewhere/letter.txt.crypt"));
        QVERIFY2(output.contains(QStringLiteral("offered “%1” will be decrypted").arg(file)),
                 qPrintable(output));
    }

    // A desktop that starts the entry over the bus (DBusActivatable) opens
    // files through org.freedesktop.Application.Open.
    void theDesktopOpensFilesThroughTheApplicationInterface()
    {
        QProcess first;
        start(first, QStringLiteral("await offer"), {}, m_dir->path());
        QVERIFY(waitForLine(first, "dumpable"));
        const QString file = m_dir->filePath(QStringLiteral("elsewhere/letter.txt.crypt"));
        QDBusMessage open = QDBusMessage::createMethodCall(
            QStringLiteral("org.vornik.Vornik"), QStringLiteral("/org/vornik/Vornik"),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
        // Open takes an array of URIs and a map of platform data, so the empty map must be sent
        // too. The web address names no local file; the letter beside it must still be offered.
        open << QStringList{QUrl::fromLocalFile(file).toString(),
                            QStringLiteral("https://example.org/not-a-file")}
             << QVariantMap();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(open, QDBus::Block, 30000);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(first.waitForFinished(30000));
        const QString output = QString::fromUtf8(first.readAllStandardOutput());
        QVERIFY2(output.contains(QStringLiteral("offered “%1” will be decrypted").arg(file)),
                 qPrintable(output));
    }

    // Without a session bus every start has a window, as it always had.
    void withoutABusEachStartHasItsWindow()
    {
        QProcessEnvironment noBus = environment();
        // No socket is made at this path, so connecting to the bus fails in both processes.
        noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + m_dir->filePath(QStringLiteral("no-bus")));
        QProcess first;
        start(first, QStringLiteral("await offer"), {}, m_dir->path(), noBus);
        QVERIFY(waitForLine(first, "dumpable"));
        QProcess second;
        start(second, QStringLiteral("offered"), {QStringLiteral("letter.txt.crypt")},
              m_dir->filePath(QStringLiteral("elsewhere")), noBus);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.readAllStandardOutput().contains("will be decrypted"), "no offer");
        // The offer went to the second's own window, so the first would wait on.
        first.kill();
        QVERIFY(first.waitForFinished(30000));
    }

private:
    // LC_ALL and LANGUAGE would take precedence over LANG, and the tests look for English text in
    // the output.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_ALL"));
        environment.insert(QStringLiteral("VORNIK_DRIVER_TOOLS"),
                           QStringLiteral(VORNIK_TEST_TOOLS_DIR));
        return environment;
    }

    static void start(QProcess& process, const QString& action, const QStringList& arguments,
                      const QString& folder, QProcessEnvironment settings = QProcessEnvironment())
    {
        // An empty environment stands for the default, so this must come before the action is
        // inserted. settings is a copy, which lets noBus serve two starts with different actions.
        if (settings.isEmpty())
            settings = environment();
        settings.insert(QStringLiteral("VORNIK_DRIVER_ACTION"), action);
        process.setProcessEnvironment(settings);
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(VORNIK_APPLICATION_DRIVER), arguments);
    }

    static bool waitForLine(QProcess& process, const QByteArray& start)
    {
        // Compares the beginning of the unread output, not each line, so start must be the very
        // first thing printed. peek() leaves the bytes for later reads. False means that 30
        // seconds ran out.
        return QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(50);
                return process.peek(1 << 16).startsWith(start);
            },
            30000);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSingleWindow)
#include "tst_SingleWindow.moc"
