// The window's start loads no image plugin, and the style draws what Fusion
// draws: the group boxes' frame and the menu bar's extension arrow, which it
// reads without the plugins, look as Fusion's own, and so do the headings'
// sections, which it draws in pieces.

#include "app/ApplicationController.h"
#include "app/ReadableIndicatorStyle.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>

using vornik::app::ReadableIndicatorStyle;

namespace {

// The image plugins mapped into this process.
QStringList loadedImagePlugins()
{
    // The kernel lists every mapping of the process here, one a line with the mapped file's path
    // at the end, so a plugin shows up whoever loaded it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A failure gives a list with one entry, not an empty one, so a check for "no plugins" cannot
    // pass without having looked.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    // Files under /proc report a size of zero, which makes atEnd() useless as a loop condition;
    // the whole is read at once and split instead.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/"))
            plugins << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    }
    // A library is mapped in several segments, and each has a line with the same path.
    plugins.removeDuplicates();
    return plugins;
}

// Draws the widget in the given style without showing it. Children get the style one by one,
// because setStyle() does not hand it down to them. The style still belongs to the caller and
// stays set on the widget afterwards.
QImage rendered(QWidget* widget, QStyle* style, const QSize& size)
{
    widget->setStyle(style);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setStyle(style);
    widget->ensurePolished();
    widget->adjustSize();
    // Comes after adjustSize(), which would otherwise replace the wanted size with the size hint.
    widget->resize(size);
    return widget->grab().toImage();
}

} // namespace

// The comparisons draw the same thing twice, with plain Fusion and with ReadableIndicatorStyle on
// a Fusion base, and want equal pixels. No reference images are stored, so the expected look
// follows the installed Qt.
class StyleImagesTest : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing has read an image yet in this process.
    void theWindowStartsWithoutImagePlugins();
    void groupBoxFramesAreFusions_data();
    void groupBoxFramesAreFusions();
    void headingSectionsAreFusions_data();
    void headingSectionsAreFusions();
    void theMenuBarsExtensionArrowIsFusions_data();
    void theMenuBarsExtensionArrowIsFusions();
};

void StyleImagesTest::theWindowStartsWithoutImagePlugins()
{
    // A plugin mapped before the launch would make the last check say nothing about the window, so
    // the list has to start out empty.
    QVERIFY(loadedImagePlugins().isEmpty());
    vornik::app::ApplicationController controller(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    controller.applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(controller.mainWindow()));
    // The window has been painted, its group boxes and icon included.
    controller.mainWindow()->repaint();
    QCOMPARE(loadedImagePlugins(), QStringList());
}

void StyleImagesTest::groupBoxFramesAreFusions_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QSize>("size");
    const QSize small(220, 140);
    QTest::newRow("titled") << QStringLiteral("By password") << false << true << small;
    QTest::newRow("titled, disabled") << QStringLiteral("By password") << false << false << small;
    QTest::newRow("untitled") << QString() << false << true << small;
    QTest::newRow("checkable, untitled") << QString() << true << true << small;
    // Many copies of the frame's middle each way, the last ones cut short.
    QTest::newRow("titled, large")
        << QStringLiteral("By password") << false << true << QSize(1031, 517);
    // Barely larger than the frame's corners.
    QTest::newRow("untitled, tiny") << QString() << false << true << QSize(14, 17);
}

void StyleImagesTest::groupBoxFramesAreFusions()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(QSize, size);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ReadableIndicatorStyle ours;
    // The proxy style owns its base, so it gets a Fusion of its own and not the one the unique_ptr
    // deletes.
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("fusion")));

    QGroupBox box(title);
    box.setCheckable(checkable);
    box.setEnabled(enabled);
    auto* layout = new QVBoxLayout(&box);
    layout->addStretch();
    // One box serves both drawings, so the style is the only thing that differs between them.
    const QImage expected = rendered(&box, fusion.get(), size);
    const QImage drawn = rendered(&box, &ours, size);
    // Takes the box off the local style while that style still exists; setStyle() keeps a bare
    // pointer.
    box.setStyle(nullptr);
    // Checked first because a wrong size is reported with its numbers, while the pixel comparison
    // only says false.
    QCOMPARE(drawn.size(), expected.size());
    QVERIFY(drawn == expected);
}

void StyleImagesTest::headingSectionsAreFusions_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Sections narrower and wider than the pieces they are drawn in, the
    // last ones stretched; one section alone has no separator.
    QTest::newRow("one section") << 1 << 613 << Qt::LeftToRight;
    QTest::newRow("two sections") << 2 << 517 << Qt::LeftToRight;
    // At 90 pixels each, the first four sections already take 360 of the 300 pixels, so the
    // heading is cut off at its edge.
    QTest::newRow("narrow sections") << 5 << 300 << Qt::LeftToRight;
    QTest::newRow("two sections, right to left") << 2 << 517 << Qt::RightToLeft;
}

void StyleImagesTest::headingSectionsAreFusions()
{
    QFETCH(int, columns);
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ReadableIndicatorStyle ours;
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("fusion")));

    QStandardItemModel model(1, columns);
    for (int column = 0; column < columns; ++column)
        model.setHeaderData(column, Qt::Horizontal, QStringLiteral("Value %1").arg(column));
    QHeaderView heading(Qt::Horizontal);
    heading.setModel(&model);
    heading.setLayoutDirection(direction);
    heading.setStretchLastSection(true);
    // The last section takes what is left: with two columns in 517 pixels, the sections are 90 and
    // 427 wide.
    heading.setDefaultSectionSize(90);
    const QSize size(width, 28);
    const QImage expected = rendered(&heading, fusion.get(), size);
    const QImage drawn = rendered(&heading, &ours, size);
    heading.setStyle(nullptr);
    QCOMPARE(drawn.size(), expected.size());
    QVERIFY(drawn == expected);
}

void StyleImagesTest::theMenuBarsExtensionArrowIsFusions_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                << Qt::LeftToRight;
    QTest::newRow("horizontal, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::RightToLeft;
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight;
}

void StyleImagesTest::theMenuBarsExtensionArrowIsFusions()
{
    QFETCH(int, which);
    QFETCH(Qt::LayoutDirection, direction);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ReadableIndicatorStyle ours;
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption option;
    // No widget is passed to standardIcon(), so the option is what tells the style the direction.
    option.direction = direction;

    const QIcon expected = fusion->standardIcon(pixmap, &option);
    const QIcon icon = ours.standardIcon(pixmap, &option);
    // Two null icons would agree in their sizes and their empty images, and every comparison below
    // would pass.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    // Its own sizes, and one it has not, which is scaled.
    QList<QSize> sizes = expected.availableSizes();
    sizes << QSize(24, 24);
    for (const QSize& size : std::as_const(sizes)) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // The fixed pixel ratio of 1.0 keeps the image independent of the screen the test runs
            // on. QIcon makes a disabled image from the normal one if it holds none, so that mode
            // is compared too.
            const QImage drawn = icon.pixmap(size, 1.0, mode).toImage();
            QVERIFY2(drawn == expected.pixmap(size, 1.0, mode).toImage(),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
    }
}

QTEST_MAIN(StyleImagesTest)
#include "tst_style_images.moc"
