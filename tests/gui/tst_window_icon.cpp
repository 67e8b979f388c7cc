// The application's icon: the bundled one from the start, the icon theme's
// by the application id once the main window has been painted, where the
// theme has one.

#include "app/ThemeWindowIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString applicationId = QStringLiteral("org.vornik.Vornik");

QIcon bundledLookalike()
{
    QIcon icon;
    icon.addPixmap(QPixmap(QSize(16, 16)));
    return icon;
}

} // namespace

class WindowIconTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theThemesIconFollowsTheFirstPaint_data();
    void theThemesIconFollowsTheFirstPaint();

private:
    QTemporaryDir m_themes;
};

void WindowIconTest::initTestCase()
{
    // Two themes of our own: one with the application's icon, one without.
    QVERIFY(m_themes.isValid());
    for (const QString& theme : {QStringLiteral("with"), QStringLiteral("without")}) {
        const QString apps = m_themes.filePath(theme + QStringLiteral("/48x48/apps"));
        QVERIFY(QDir().mkpath(apps));
        QFile index(m_themes.filePath(theme + QStringLiteral("/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=" + theme.toUtf8() +
                    "\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        if (theme == QLatin1String("with")) {
            QImage picture(48, 48, QImage::Format_ARGB32);
            picture.fill(Qt::darkGreen);
            QVERIFY(picture.save(apps + QLatin1Char('/') + applicationId + QStringLiteral(".png")));
        }
    }
    QIcon::setThemeSearchPaths({m_themes.path()});
    QIcon::setFallbackThemeName(QStringLiteral("without"));
}

void WindowIconTest::theThemesIconFollowsTheFirstPaint_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("themed");
    QTest::newRow("the theme has the icon") << QStringLiteral("with") << true;
    QTest::newRow("the theme has none") << QStringLiteral("without") << false;
}

void WindowIconTest::theThemesIconFollowsTheFirstPaint()
{
    QFETCH(QString, theme);
    QFETCH(bool, themed);
    QIcon::setThemeName(theme);

    QMainWindow window;
    const QIcon bundled = bundledLookalike();
    window.setWindowIcon(bundled);
    vornik::app::ThemeWindowIcon::install(&window);
    // Before the first paint every window shows the bundled icon.
    QCOMPARE(QApplication::windowIcon().cacheKey(), bundled.cacheKey());
    QCOMPARE(window.windowIcon().cacheKey(), bundled.cacheKey());

    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (themed) {
        QTRY_COMPARE(window.windowIcon().name(), applicationId);
        QCOMPARE(QApplication::windowIcon().name(), applicationId);
    } else {
        // The lookup runs once after the paint and leaves the icon alone.
        QTest::qWait(50);
        QCOMPARE(window.windowIcon().cacheKey(), bundled.cacheKey());
        QCOMPARE(QApplication::windowIcon().cacheKey(), bundled.cacheKey());
    }
}

QTEST_MAIN(WindowIconTest)
#include "tst_window_icon.moc"
