// The main window at 640×760 (half of a 1280×800 screen with a panel, the
// usual tiling size) shows every control without scroll bars, with and
// without the strip for a file given on the command line.

#include "app/ApplicationController.h"
#include "app/MethodChoicePlacement.h"
#include "app/Translations.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using vornik::app::ApplicationController;
using vornik::app::MethodChoicePlacement;
using vornik::cipher::ToolPaths;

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
        for (const QWidget* control : contents->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus)
                continue;
            const QRect shown(control->mapTo(scroller->viewport(), QPoint()), control->size());
            QVERIFY2(scroller->viewport()->rect().contains(shown),
                     qPrintable(control->objectName()));
        }
    }

    // At the narrow width the method choice stands above the panels; with
    // room again it goes back beside them, where the window opens.
    void theMethodChoiceGoesAboveThePanelsOnlyWhenNarrow()
    {
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and sizes them itself");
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
};

QTEST_MAIN(WindowSizeTest)
#include "tst_window_size.moc"
