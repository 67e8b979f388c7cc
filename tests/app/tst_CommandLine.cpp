// The application's command line where no display can be reached: help and
// version are answered all the same.

#include <QProcess>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expectedOutput");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                                   << QByteArray("Vornik " VORNIK_VERSION "\n");
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")}
                            << QByteArray("Vornik " VORNIK_VERSION "\n");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray("--version");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QByteArray("--help");
        // A Qt window option beside it is no reason to fail, and does not
        // read as the short options it is spelled with (-r -e -v ...).
        QTest::newRow("-reverse --help")
            << QStringList{QStringLiteral("-reverse"), QStringLiteral("--help")}
            << QByteArray("Usage:");
    }

    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expectedOutput);
        QProcess vornik;
        vornik.setProcessEnvironment(noDisplay());
        vornik.start(QStringLiteral(VORNIK_APPLICATION), arguments);
        QVERIFY(vornik.waitForFinished(60000));
        QCOMPARE(vornik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vornik.exitCode(), 0);
        const QByteArray output = vornik.readAllStandardOutput();
        if (expectedOutput.endsWith('\n'))
            QCOMPARE(output, expectedOutput);
        else
            QVERIFY2(output.contains(expectedOutput), output.constData());
    }

    // Without help or version the window is wanted, and the same environment
    // really has no display for it.
    void theWindowNeedsTheDisplay()
    {
        QProcess vornik;
        vornik.setProcessEnvironment(noDisplay());
        vornik.start(QStringLiteral(VORNIK_APPLICATION), QStringList());
        QVERIFY(vornik.waitForFinished(60000));
        QVERIFY(vornik.exitStatus() != QProcess::NormalExit || vornik.exitCode() != 0);
    }

private:
    static QProcessEnvironment noDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("QT_QPA_PLATFORM")})
            environment.remove(name);
        // The X11 platform, pointed at a display that does not exist.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        return environment;
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
