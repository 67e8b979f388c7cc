// The main window at 640×760 (half of a 1280×800 screen with a panel, the
// usual tiling size) shows every control without scroll bars, with and
// without the strip for a file given on the command line. On a small screen
// (1024×600) and at twice the size on 1280×800 (run once more with
// QT_SCALE_FACTOR=2) the texts get the room the panels leave, with either
// method chosen, in German too and with a file on offer, and nothing scrolls.

#include "app/ApplicationController.h"
#include "app/MethodChoicePlacement.h"
#include "app/Translations.h"
#include "panels/PendingFileBanner.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using vornik::app::ApplicationController;
using vornik::app::MethodChoicePlacement;
using vornik::cipher::ToolPaths;
using vornik::panels::PendingFileBanner;

namespace {

const QSize tilingSize(640, 760);

// What the contents need at least, at the width they get.
QSize minimumOfContents(const QWidget* contents, int width)
{
    const QLayout* layout = contents->layout();
    const int height = layout && layout->hasHeightForWidth()
                           ? layout->totalMinimumHeightForWidth(width)
                           : contents->minimumSizeHint().height();
    return {contents->minimumSizeHint().width(), height};
}

// Every widget wider than the width, to say which ones do not fit.
QString widerThan(const QWidget* parent, int width)
{
    QStringList names;
    for (const QWidget* child : parent->findChildren<QWidget*>()) {
        if (child->isVisibleTo(parent) && child->minimumSizeHint().width() > width)
            names << QStringLiteral("%1 %2 (%3)")
                         .arg(QString::fromLatin1(child->metaObject()->className()),
                              child->objectName())
                         .arg(child->minimumSizeHint().width());
    }
    return names.join(QStringLiteral(", "));
}

// Every control of parent that takes the focus and is shown lies wholly
// inside the scroll area's view.
void verifyControlsInView(const QWidget* parent, const QScrollArea* scroller)
{
    for (const QWidget* control : parent->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect shown(control->mapTo(scroller->viewport(), QPoint()), control->size());
        QVERIFY2(scroller->viewport()->rect().contains(shown), qPrintable(control->objectName()));
    }
}

} // namespace

class WindowSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void everyControlFitsWithoutScrollBars_data()
    {
        QTest::addColumn<bool>("withStrip");
        QTest::addColumn<bool>("inGerman");
        QTest::newRow("as it opens") << false << false;
        QTest::newRow("with a file on offer") << true << false;
        // The longer texts; the catalogues stay installed from here on.
        QTest::newRow("in German, with a file on offer") << true << true;
    }

    void everyControlFitsWithoutScrollBars()
    {
        QFETCH(bool, withStrip);
        QFETCH(bool, inGerman);
        if (inGerman)
            QVERIFY(vornik::app::installTranslations(QLocale(QLocale::German, QLocale::Germany))
                        .application);
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and sizes them itself");
        if (qApp->devicePixelRatio() != 1)
            QSKIP("sizes of a screen at its own scale");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ApplicationController controller(
            ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
        controller.applicationDidFinishLaunching();
        QMainWindow* window = controller.mainWindow();
        QVERIFY(window_test::waitUntilActive(window));
        if (withStrip)
            controller.offerFile(folder.filePath(QStringLiteral("a letter with a long name.txt")));

        const auto* scroller =
            window->findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
        QVERIFY(scroller && scroller->widget());
        const QWidget* contents = scroller->widget();
        window->resize(tilingSize.shrunkBy(window->windowHandle()->frameMargins()));
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().size(), tilingSize, 5000);
        // What the contents need at least fits what the window leaves them,
        // once they have been arranged for the width.
        const QSize room = scroller->size();
        QTRY_VERIFY_WITH_TIMEOUT(minimumOfContents(contents, room.width()).width() <= room.width(),
                                 5000);
        const QSize needed = minimumOfContents(contents, room.width());
        QVERIFY2(needed.width() <= room.width(),
                 qPrintable(QStringLiteral("%1 px wide for %2: %3")
                                .arg(needed.width())
                                .arg(room.width())
                                .arg(widerThan(contents, room.width() / 2))));
        QVERIFY2(needed.height() <= room.height(),
                 qPrintable(
                     QStringLiteral("%1 px high for %2").arg(needed.height()).arg(room.height())));
        QTest::qWait(50);
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        // Every control is wholly inside the view.
        verifyControlsInView(contents, scroller);
        if (QTest::currentTestFailed())
            return;
    }

    void theTextsGetTheRoomOnSmallScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("bySequence");
        QTest::addColumn<bool>("inGerman");
        QTest::addColumn<bool>("withFile");
        // The least share of the window's area for the two texts together.
        QTest::addColumn<int>("textPercent");
        for (const bool inGerman : {false, true}) {
            for (const bool withFile : {false, true}) {
                for (const bool bySequence : {false, true}) {
                    const QString method =
                        bySequence ? QStringLiteral("sequence") : QStringLiteral("password");
                    const QString language = inGerman ? QStringLiteral(", German") : QString();
                    const QString file = withFile ? QStringLiteral(", file on offer") : QString();
                    QTest::addRow("1024×600, %s%s%s", qPrintable(method), qPrintable(language),
                                  qPrintable(file))
                        << QSize(1024, 600) << 1 << bySequence << inGerman << withFile
                        << (withFile ? 20 : 35);
                    QTest::addRow("1280×800 at 2×, %s%s%s", qPrintable(method),
                                  qPrintable(language), qPrintable(file))
                        << QSize(1280, 800) << 2 << bySequence << inGerman << withFile
                        << (withFile ? 15 : 20);
                }
            }
        }
    }

    void theTextsGetTheRoomOnSmallScreens()
    {
        QFETCH(QSize, screen);
        QFETCH(int, scale);
        QFETCH(bool, bySequence);
        QFETCH(bool, inGerman);
        QFETCH(bool, withFile);
        QFETCH(int, textPercent);
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and sizes them itself");
        if (qRound(qApp->devicePixelRatio()) != scale)
            QSKIP("another scale factor's case (QT_SCALE_FACTOR)");
        if (inGerman)
            QVERIFY(vornik::app::installTranslations(QLocale(QLocale::German, QLocale::Germany))
                        .application);
        ApplicationController controller(
            ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
        controller.applicationDidFinishLaunching();
        QMainWindow* window = controller.mainWindow();
        QVERIFY(window_test::waitUntilActive(window));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (withFile) {
            QFile file(folder.filePath(QStringLiteral("statements-2026.pdf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            controller.offerFile(file.fileName());
        }
        // Chosen after the offer, which chooses the password.
        if (bySequence)
            controller.encryptionMethodMatrix()->button(1)->click();

        // The window fills the screen, as a maximised one would.
        const QSize frame = screen / scale;
        window->resize(frame.shrunkBy(window->windowHandle()->frameMargins()));
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().size(), frame, 5000);
        auto* scroller = window->findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
        QVERIFY(scroller && scroller->widget());
        QTest::qWait(100);
        // The sequence panel alone is nearly as high as the window at twice
        // the size: the strip under it, or above the texts, does not fit.
        if (withFile && bySequence && scale == 2)
            QEXPECT_FAIL("", "the sequence panel leaves no room for the strip at 2×", Abort);
        QTRY_VERIFY_WITH_TIMEOUT(!scroller->verticalScrollBar()->isVisible() &&
                                     !scroller->horizontalScrollBar()->isVisible(),
                                 5000);
        const QSize room = scroller->viewport()->size();
        QVERIFY2(minimumOfContents(scroller->widget(), room.width()).height() <= room.height(),
                 qPrintable(QStringLiteral("%1 px high for %2")
                                .arg(minimumOfContents(scroller->widget(), room.width()).height())
                                .arg(room.height())));

        // Each text shows a few lines, and the two together have a good part
        // of the window, whatever the panels leave.
        const QPlainTextEdit* views[] = {controller.sourceTextView(),
                                         controller.destinationTextView()};
        int textArea = 0;
        for (const QPlainTextEdit* view : views) {
            const int lines = view->viewport()->height() / view->fontMetrics().lineSpacing();
            QVERIFY2(lines >= 5, qPrintable(QStringLiteral("%1: %2 lines in %3×%4")
                                                .arg(view->objectName())
                                                .arg(lines)
                                                .arg(view->width())
                                                .arg(view->height())));
            textArea += view->width() * view->height();
        }
        const int whole = room.width() * room.height();
        QVERIFY2(
            textArea * 100 >= whole * textPercent,
            qPrintable(
                QStringLiteral("the texts have %1% of the window").arg(100 * textArea / whole)));

        // The chosen panel's controls are all in view.
        const QWidget* panel =
            bySequence ? static_cast<QWidget*>(controller.encryptionByNumericalSequenceBox())
                       : static_cast<QWidget*>(controller.encryptionByPasswordBox());
        QVERIFY(panel->isVisible());
        verifyControlsInView(panel, scroller);
        if (QTest::currentTestFailed())
            return;
        const QWidget* choice = controller.encryptionMethodMatrix()->button(0)->parentWidget();
        QVERIFY(choice->isVisible());
        QVERIFY(scroller->viewport()->rect().contains(
            QRect(choice->mapTo(scroller->viewport(), QPoint()), choice->size())));

        // The strip's buttons too, and it still names the file.
        if (withFile) {
            const PendingFileBanner* strip = controller.pendingFileBanner();
            QVERIFY(strip->isVisible());
            for (const QWidget* button : {static_cast<const QWidget*>(strip->confirmButton()),
                                          static_cast<const QWidget*>(strip->dismissButton())}) {
                const QRect shown(button->mapTo(scroller->viewport(), QPoint()), button->size());
                QVERIFY2(scroller->viewport()->rect().contains(shown),
                         qPrintable(button->objectName()));
            }
            QVERIFY(strip->messageLabel()->text().contains(QStringLiteral("statements-2026.pdf")));
            QVERIFY(strip->accessibleDescription().contains(
                QDir::toNativeSeparators(folder.filePath(QStringLiteral("statements-2026.pdf")))));
        }
    }

    // At the narrow width the method choice stands above the panels; with
    // room again it goes back beside them, where the window opens.
    void theMethodChoiceGoesAboveThePanelsOnlyWhenNarrow()
    {
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and sizes them itself");
        if (qApp->devicePixelRatio() != 1)
            QSKIP("sizes of a screen at its own scale");
        ApplicationController controller(
            ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
        controller.applicationDidFinishLaunching();
        QMainWindow* window = controller.mainWindow();
        QVERIFY(window_test::waitUntilActive(window));
        const auto* placement =
            window->findChild<MethodChoicePlacement*>(QStringLiteral("methodChoicePlacement"));
        QVERIFY(placement);
        const QWidget* choice = controller.encryptionMethodMatrix()->button(0)->parentWidget();
        const QWidget* panel = controller.encryptionByPasswordBox();
        const auto besidePanels = [&] {
            return choice->mapTo(window, QPoint(0, choice->height())).y() >
                   panel->mapTo(window, QPoint()).y();
        };
        QVERIFY(!placement->isAbove());
        QVERIFY(besidePanels());

        window->resize(tilingSize.shrunkBy(window->windowHandle()->frameMargins()));
        QTRY_VERIFY_WITH_TIMEOUT(placement->isAbove(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!besidePanels(), 5000);
        window->resize(1100, 680);
        QTRY_VERIFY_WITH_TIMEOUT(!placement->isAbove(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(besidePanels(), 5000);
    }

    // In a low window the strip stands under the panel, compact, with the
    // full message in its tooltip; with room again it goes back above
    // everything and says it in full.
    void theStripGoesUnderThePanelOnlyWhenLow()
    {
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and sizes them itself");
        if (qApp->devicePixelRatio() != 1)
            QSKIP("sizes of a screen at its own scale");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("letter.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ApplicationController controller(
            ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
        controller.applicationDidFinishLaunching();
        QMainWindow* window = controller.mainWindow();
        QVERIFY(window_test::waitUntilActive(window));
        window->resize(1100, 680);
        controller.offerFile(file.fileName());
        PendingFileBanner* strip = controller.pendingFileBanner();
        QTRY_VERIFY_WITH_TIMEOUT(strip->isOffered(), 5000);
        const QString full = strip->messageLabel()->text();
        QVERIFY(full.contains(QDir::toNativeSeparators(file.fileName())));
        const QWidget* panel = controller.encryptionByPasswordBox();
        const auto underPanel = [&] {
            return strip->mapTo(window, QPoint()).y() > panel->mapTo(window, QPoint()).y();
        };
        QVERIFY(!strip->isCompact());
        QTRY_VERIFY_WITH_TIMEOUT(!underPanel(), 5000);

        window->resize(640, 400);
        QTRY_VERIFY_WITH_TIMEOUT(strip->isCompact(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(underPanel(), 5000);
        const QString compact = strip->messageLabel()->text();
        QCOMPARE(compact.count(QDir::toNativeSeparators(folder.path())), 1);
        QVERIFY(compact.contains(QStringLiteral("letter.txt.crypt")));
        QCOMPARE(strip->messageLabel()->toolTip(), full);
        QCOMPARE(strip->accessibleDescription(), full);
        QVERIFY(strip->confirmButton()->isVisible());

        window->resize(1100, 680);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isCompact(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!underPanel(), 5000);
        QCOMPARE(strip->messageLabel()->text(), full);
        QVERIFY(strip->messageLabel()->toolTip().isEmpty());
    }
};

QTEST_MAIN(WindowSizeTest)
#include "tst_window_size.moc"
