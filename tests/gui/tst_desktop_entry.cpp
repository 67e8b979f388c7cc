// The desktop entry names the window's class (StartupWMClass), so that a
// dock or task bar groups the running window with its launcher.

#include "app/ApplicationController.h"
#include "app/CommandLine.h"

#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Takes the StartupWMClass value from the desktop entry, opens the application's main window under
// X11, asks the xprop tool for that window's WM_CLASS, and requires the two class names to be
// equal.
class DesktopEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void startupWindowClassIsTheWindowsClass();
};

void DesktopEntryTest::startupWindowClassIsTheWindowsClass()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the window class is a property of an X window");

    QFile entry(QStringLiteral(VORNIK_DESKTOP_FILE));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
    // MultilineOption lets ^ and $ match at each line of the entry, not just at its two ends; the
    // dot stops at a line break, so the capture stays within the line.
    const QRegularExpression startupClass(QStringLiteral("^StartupWMClass=(.*)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch named = startupClass.match(QString::fromUtf8(entry.readAll()));
    QVERIFY2(named.hasMatch(), "the desktop entry names no StartupWMClass");

    // The application's name, as the program sets it, makes the class.
    vornik::app::setApplicationIdentity();
    vornik::app::ApplicationController controller(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    controller.applicationDidFinishLaunching();
    // xprop asks the X server about the window by its id, so the window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(controller.mainWindow()));

    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(controller.mainWindow()->winId()),
                 QStringLiteral("WM_CLASS")});
    // This is false as well when xprop could not be started, and errorString() then tells which it
    // was.
    QVERIFY2(xprop.waitForFinished(30000), qPrintable(xprop.errorString()));
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput());
    // WM_CLASS(STRING) = "instance", "Class"
    const QRegularExpressionMatch windowClass =
        QRegularExpression(QStringLiteral("\"[^\"]*\", \"([^\"]*)\"")).match(answer);
    QVERIFY2(windowClass.hasMatch(), qPrintable(answer));
    // Only the second quoted string of WM_CLASS counts: "one", "Two" gives Two. The instance name
    // before it is matched but not captured.
    QCOMPARE(named.captured(1).trimmed(), windowClass.captured(1));
}

QTEST_MAIN(DesktopEntryTest)
#include "tst_desktop_entry.moc"
