// The window keeps its place, the chosen method and each panel's operation
// between starts, and never writes a secret or a file's name to the
// settings file.

#include "app/ApplicationController.h"
#include "app/EncryptionFormatChoice.h"
#include "app/SettingsStore.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using vornik::app::ApplicationController;
using vornik::app::EncryptionFormatChoice;
using vornik::app::SettingsStore;
using vornik::cipher::EncryptionFormat;
using vornik::cipher::ToolPaths;
using vornik::panels::EncryptionMethod;
using vornik::panels::PanelOperation;

namespace {

// One start of the application: the controller with its settings attached,
// the window shown.
struct Start
{
    // The controller must exist before the settings can be attached to it, and the settings are
    // attached before the launch step runs. The tests build on this order: a kept choice is
    // expected to be in force once the constructor has returned.
    Start()
    {
        controller = std::make_unique<ApplicationController>(
            ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
        settings.attach(controller.get());
        controller->applicationDidFinishLaunching();
    }

    // The window belongs to the controller, so the pointer is good only while this Start lives.
    QMainWindow* window() const { return controller->mainWindow(); }

    // Members are destroyed in reverse order, so the settings go first, while the controller they
    // were attached to still exists.
    std::unique_ptr<ApplicationController> controller;
    SettingsStore settings;
};

// The part of the primary screen left over by docks and task bars. It needs a running
// QGuiApplication, so it is called from the test functions and their data, not from static
// initialisers.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row, so the
// tests share the directory but not a settings file.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void aSecondStartLooksAsTheFirstEndedAndNoSecretIsStored();
    void aPlaceThatNoLongerFitsKeepsTheSize_data();
    void aPlaceThatNoLongerFitsKeepsTheSize();
    void anOfferedFileOpensThePasswordFieldWhateverWasKept();
    void theFormatOfTextsIsKept();

private:
    QTemporaryDir m_configHome;
};

// Sends the settings into a temporary directory before any Start is built. If the path check
// fails, Qt Test runs no test function, so init() cannot delete a settings file outside that
// directory.
void SettingsTest::initTestCase()
{
    QVERIFY(m_configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    QCOMPARE(SettingsStore::fileName(),
             m_configHome.filePath(QStringLiteral("org.vornik.Vornik/Vornik.conf")));
}

void SettingsTest::init()
{
    // The result is ignored because the file may not exist yet, as before the first test.
    QFile::remove(SettingsStore::fileName());
}

void SettingsTest::aSecondStartLooksAsTheFirstEndedAndNoSecretIsStored()
{
    // Distinctive values, so that finding one of them in the settings file can only mean that it
    // was stored.
    const QString password = QStringLiteral("Hunter2-Password");
    const QString sourceText = QStringLiteral("Dear Anna, the key is under the mat");
    const QString resultText = QStringLiteral("Meet me at the old mill");
    const QString startingNumber = QStringLiteral("987654");
    const QString entryValue = QStringLiteral("13579");
    const QString fileName = QStringLiteral("tax-return-2026.pdf");
    // Declared outside the block because it is compared after the first window is gone.
    QRect frame;
    {
        // The block ends the first start completely, controller and settings included, before the
        // file is read and the second start is built.
        Start first;
        QVERIFY(window_test::waitUntilActive(first.window()));
        ApplicationController& controller = *first.controller;
        // The user's choices, made as the user makes them.
        controller.offerFile(m_configHome.filePath(fileName));
        controller.encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
            password);
        // Set while this panel is still the one in use. The other panel gets the same operation
        // further down, so the second start can show that the operation is kept for both panels,
        // not just for the chosen one.
        controller.encryptionByPasswordBox()->chooseOperation(PanelOperation::Decrypt);
        auto* sequenceRow =
            qobject_cast<QRadioButton*>(controller.encryptionMethodMatrix()->button(1));
        QTest::mouseClick(sequenceRow, Qt::LeftButton);
        QCOMPARE(controller.encryptionMethod(), EncryptionMethod::ByNumericalSequence);
        auto* sequence = controller.encryptionByNumericalSequenceBox();
        sequence->startingNumberTextField()->setText(startingNumber);
        sequence->mathematicalOperationTextField()->setText(entryValue);
        sequence->insertMathematicalOperationClicked();
        // Proves that the entry was taken into the list. Otherwise its absence from the settings
        // file would prove nothing.
        QCOMPARE(sequence->numericalSequenceMutableArray().size(), 1);
        sequence->chooseOperation(PanelOperation::Decrypt);
        controller.sourceTextView()->setPlainText(sourceText);
        controller.destinationTextView()->setPlainText(resultText);

        // Somewhere else on the screen, smaller than at the start.
        const QRect area = availableArea();
        // On an area of 1920 by 1080 this gives 1440 by 810, which at an offset of (10, 20) still
        // lies well inside.
        first.window()->resize(area.width() * 3 / 4, area.height() * 3 / 4);
        first.window()->move(area.topLeft() + QPoint(10, 20));
        // A window manager carries out a move in its own time, so the place is polled and the
        // frame read only after it has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(first.window()->frameGeometry().topLeft(),
                                  area.topLeft() + QPoint(10, 20), 5000);
        frame = first.window()->frameGeometry();
        first.window()->close();
    }

    QFile stored(SettingsStore::fileName());
    QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
    const QByteArray contents = stored.readAll();
    // Shows that the choices really were written, so that the searches below do not pass on an
    // empty file.
    QVERIFY(contents.contains("numerical-sequence"));
    // The directory's path is searched for as well, since an offered file could leak through its
    // folder as much as through its name.
    for (const QString& secret : {password, sourceText, resultText, startingNumber, entryValue,
                                  fileName, m_configHome.path()}) {
        QVERIFY2(!contents.contains(secret.toUtf8()), qPrintable(secret));
    }

    Start second;
    QVERIFY(window_test::waitUntilActive(second.window()));
    ApplicationController& controller = *second.controller;
    // On Wayland a window's place is the compositor's: its size comes back.
    if (window_test::onWayland())
        QTRY_COMPARE_WITH_TIMEOUT(second.window()->frameGeometry().size(), frame.size(), 5000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(second.window()->frameGeometry(), frame, 5000);
    QCOMPARE(controller.encryptionMethod(), EncryptionMethod::ByNumericalSequence);
    QVERIFY(controller.encryptionMethodMatrix()->button(1)->isChecked());
    QVERIFY(controller.encryptionByNumericalSequenceBox()->startingNumberTextField()->isEnabled());
    QVERIFY(
        !controller.encryptionByPasswordBox()->encryptionDecryptionPasswordField()->isEnabled());
    // Covers the password panel too, although the numerical sequence is the method in use.
    for (const vornik::panels::MethodPanel* panel : controller.methodPanels())
        QCOMPARE(panel->chosenOperation(), PanelOperation::Decrypt);
    // What the user worked on stayed with the first window.
    QVERIFY(controller.encryptionByPasswordBox()
                ->encryptionDecryptionPasswordField()
                ->text()
                .isEmpty());
    QVERIFY(
        controller.encryptionByNumericalSequenceBox()->numericalSequenceMutableArray().isEmpty());
    QVERIFY(controller.sourceTextView()->document()->isEmpty());
    QVERIFY(controller.destinationTextView()->document()->isEmpty());
}

// With an area of 1920 by 1080 at the origin, the first row starts at x = 1919 + 200 = 2119,
// wholly outside. The partly visible rows start at (959, 539) with 1440 by 810 and so run past the
// right and bottom edges.
void SettingsTest::aPlaceThatNoLongerFitsKeepsTheSize_data()
{
    QTest::addColumn<QRect>("keptFrame");
    QTest::addColumn<bool>("maximized");
    const QRect area = availableArea();
    QTest::newRow("on a screen that has gone")
        << QRect(area.right() + 200, area.top(), area.width() / 2, area.height() / 2) << false;
    QTest::newRow("larger than the screen") << QRect(area.topLeft(), area.size() * 2) << false;
    // Enlarged at its place until the frame reached past the screen's edge.
    QTest::newRow("partly off the screen") << QRect(area.center(), area.size() * 3 / 4) << false;
    QTest::newRow("maximised, partly off the screen")
        << QRect(area.center(), area.size() * 3 / 4) << true;
}

// The size is compared exactly if it fits the area with 40 by 60 pixels to spare for the window's
// decoration. On 1920 by 1080, a kept 960 by 540 needs 1000 by 600 and fits; 3840 by 2160 does
// not, and then the window need only be wider than half the area.
void SettingsTest::aPlaceThatNoLongerFitsKeepsTheSize()
{
    QFETCH(QRect, keptFrame);
    QFETCH(bool, maximized);
    {
        // The block matters: QSettings writes its pending values when destroyed, so the file is
        // complete before the window starts.
        QSettings kept(SettingsStore::fileName(), QSettings::IniFormat);
        kept.setValue(QStringLiteral("window/frame"), keptFrame);
        kept.setValue(QStringLiteral("window/size"), keptFrame.size());
        kept.setValue(QStringLiteral("window/maximized"), maximized);
    }
    Start start;
    QVERIFY(window_test::waitUntilActive(start.window()));
    const QRect area = availableArea();
    QTRY_VERIFY_WITH_TIMEOUT(area.contains(start.window()->frameGeometry()), 5000);
    if (maximized) {
        if (window_test::onWayland())
            QSKIP("sway tiles its windows and maximises none");
        QTRY_VERIFY_WITH_TIMEOUT(start.window()->isMaximized(), 5000);
        // A maximised window shows the screen's size, so the kept size is looked for in the
        // geometry it returns to when restored.
        QCOMPARE(start.window()->normalGeometry().size(), keptFrame.size());
        return;
    }
    // The kept size, made smaller only where the screen is.
    if (area.contains(QRect(area.topLeft(), keptFrame.size() + QSize(40, 60))))
        QTRY_COMPARE_WITH_TIMEOUT(start.window()->size(), keptFrame.size(), 5000);
    else
        QVERIFY(start.window()->width() > area.width() / 2);
    // Fit and size have been checked by now, so the skip gives up only the position. That check
    // allows one pixel, because halving an odd width rounds.
    if (window_test::onWayland())
        QSKIP("On Wayland the compositor places a window, and the window never learns where");
    // In the middle of the area.
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(start.window()->frameGeometry().center().x() - area.center().x()) <= 1, 5000);
}

void SettingsTest::anOfferedFileOpensThePasswordFieldWhateverWasKept()
{
    // The temporary QSettings is destroyed at the end of this statement, which writes the file
    // before the start below reads it.
    QSettings(SettingsStore::fileName(), QSettings::IniFormat)
        .setValue(QStringLiteral("method"), QStringLiteral("numerical-sequence"));
    Start start;
    QVERIFY(window_test::waitUntilActive(start.window()));
    // Confirms that the kept method took effect, so that the switch after the offer is a real
    // change.
    QCOMPARE(start.controller->encryptionMethod(), EncryptionMethod::ByNumericalSequence);

    // The file commands take the typed password: its field must take typing.
    start.controller->offerFile(m_configHome.filePath(QStringLiteral("letter.txt")));
    QLineEdit* field =
        start.controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField();
    QCOMPARE(start.controller->encryptionMethod(), EncryptionMethod::ByPassword);
    QVERIFY(field->isEnabled());
    // Focus can arrive late, and a field has it only in an active window, which is why this test
    // waited for activation at the start.
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 5000);
}

// The settings file is not removed between the two rounds, since init() runs once for the whole
// function. The second round therefore begins with Age kept and has to switch back to Native,
// which tests both directions.
void SettingsTest::theFormatOfTextsIsKept()
{
    // The menu item as the user checks it, then a second start, then back.
    for (const EncryptionFormat format : {EncryptionFormat::Age, EncryptionFormat::Native}) {
        {
            Start first;
            QVERIFY(QTest::qWaitForWindowExposed(first.window()));
            EncryptionFormatChoice* choice = first.controller->encryptionFormatChoice();
            // Triggering a checkable action flips it, so it is left alone when the format is
            // already the wanted one.
            if (choice->format() != format)
                choice->action()->trigger();
            QCOMPARE(choice->format(), format);
            first.window()->close();
        }
        Start second;
        QVERIFY(QTest::qWaitForWindowExposed(second.window()));
        QCOMPARE(second.controller->encryptionFormatChoice()->format(), format);
        // The check mark must agree with the format in both rounds: set for Age, clear for Native.
        QCOMPARE(second.controller->encryptionFormatChoice()->action()->isChecked(),
                 format == EncryptionFormat::Age);
        second.window()->close();
    }
}

// Creates the application object that the windows and the screen query need, then runs the slots.
// The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
