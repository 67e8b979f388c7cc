// The click sound without its player module: a module that is missing, is
// no library, or lacks the entry point means no sound, silently, and the
// module is not tried again at every click. (The sound playing through the
// module is checked with the main window.)

#include "app/ClickSound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestClickSound : public QObject
{
    Q_OBJECT

private slots:
    void modulePathIsBesideTheExecutablesFolder()
    {
        const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/../lib/vornik/modules"));
        QCOMPARE(QFileInfo(vornik::app::ClickSound::installedModulePath()).absolutePath(),
                 expected);
    }

    void noModuleMeansNoSound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("not a library") << QStringLiteral("text");
        QTest::newRow("a library without the entry point") << QStringLiteral("other library");
    }

    void noModuleMeansNoSound()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path = folder.filePath(QStringLiteral("libvornik_sound.so"));
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a shared object\n");
        } else if (kind == QLatin1String("other library")) {
            path = QStringLiteral("libz.so.1");
        }
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        vornik::app::ClickSound click(QUrl(QStringLiteral("qrc:/sounds/CLICK01.WAV")), path);
        QVERIFY(!click.play());
        QVERIFY(!click.effect());
        QVERIFY(!click.play());
        QVERIFY(!click.effect());
    }
};

QTEST_GUILESS_MAIN(TestClickSound)
#include "tst_ClickSound.moc"
