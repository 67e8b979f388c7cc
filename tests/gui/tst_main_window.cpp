/*
 * Drives the whole main window as a user would, with mouse clicks and key presses sent to its
 * widgets, and checks what the window shows afterwards. QtTest calls init() before each test row
 * and cleanup() after it, so the controller and its window are built afresh for each one. The
 * tests reach widgets through the controller's accessors or by object name, so renaming an object
 * can break them. Runs of the tools go on in the background, and the tests wait for them in the
 * event loop before reading the result. The quit test is declared last because QtTest runs the
 * slots in order of declaration.
 */
#include "app/ApplicationController.h"
#include "app/CommandLine.h"
#include "app/EditMenu.h"
#include "app/PrintCommand.h"
#include "panels/MessageSheets.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "sequence/ReadableColour.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;

namespace {

// The widgets a person operates; their inner parts (a spin box's line edit,
// a table's corner button) are left to the widget that contains them.
bool isControl(const QWidget* widget)
{
    // A QHeaderView is itself a QAbstractItemView, so without the exclusion at the end a table's
    // headers would count as controls.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           (qobject_cast<const QAbstractItemView*>(widget) &&
            !qobject_cast<const QHeaderView*>(widget));
}

// Collects the outermost controls below the given widget, which may also be a single panel. A
// control with another control among its ancestors is left out: a spin box is listed, the line
// edit inside it is not. The given widget itself is not in the result, since findChildren() looks
// at descendants.
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!isControl(widget) || widget->isWindow())
            continue;
        bool inner = false;
        // The walk covers the whole chain of parents, not just the nearest one, because plain
        // container widgets may lie between an inner part and the control that holds it.
        for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
            inner = inner || isControl(up);
        if (!inner)
            controls.append(widget);
    }
    return controls;
}

// The caption is drawn in the palette's text colour of the given group.
bool captionDrawnIn(const QLabel* label, QPalette::ColorGroup group)
{
    // color() without a group uses the palette's current group, which QWidget sets from its state:
    // Disabled, Active or Inactive. The answer therefore rests on the colour in use now, not on
    // isEnabled(), and asking for Active needs the window to be the active one.
    return label->palette().color(QPalette::WindowText) ==
           label->palette().color(group, QPalette::WindowText);
}

} // namespace

// Counts the shortcuts that reach an action and keeps them from it, so that
// a test can press every command's keys without running the commands.
class ShortcutCounter : public QObject
{
public:
    // An action that has not been reached yet gives 0, so a caller can take a count before the
    // first key press.
    int count(const QAction* action) const { return m_counts.value(action); }

protected:
    // Has to be installed on each action to be watched. Returning true ends the delivery before
    // QAction sees the shortcut, so triggered() is not emitted and no command runs; other events
    // go through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        // The first shortcut of an action inserts a zero entry here and raises it to 1.
        ++m_counts[watched];
        return true;
    }

private:
    QHash<const QObject*, int> m_counts;
};

// The main window as it starts, its menus and the switching of the method.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsCentredActiveWithThePasswordMethod();
    void fileMenuHoldsItsCommands();
    void iconAndClickSoundComeFromTheResources();
    void everyControlIsNamedForKeyboardAndScreenReaders();
    void everyButtonIsNamedAsItIsShown();
    void switchingTheMethodKeepsTheFieldsAndTheOperation();
    void clickingTheChosenRowSwitchesAgain();
    void theEmptyTextSheetEndsWhicheverPanelPresentedIt();
    void editMenuActsOnTheFocusedTextView();
    void useResultAsSourceCanBeUndone();
    void useResultAsSourceMakesTheRoundTripOneKeyMore_data();
    void useResultAsSourceMakesTheRoundTripOneKeyMore();
    void controlReturnInTheSourcePerformsWithTheChosenPanel();
    void menuShortcutsWorkFromEveryField_data();
    void menuShortcutsWorkFromEveryField();
    void altOPerformsWithTheChosenPanel();
    void theChosenMethodReadsInEveryPalette_data();
    void theChosenMethodReadsInEveryPalette();
    void aboutNamesTheVersionAndTheLibraries();
    void quitEndsTheEventLoop(); // last: it runs and ends the application's loop

private:
    // The two pointers below are obtained from this controller and set again by each init(); they
    // must not be used once cleanup() has destroyed it.
    std::unique_ptr<ApplicationController> m_controller;
    QMainWindow* m_window = nullptr;
    vornik::panels::VNByPasswordBox* m_passwordBox = nullptr;
};

// The widgets are fetched before the launch step, and the wait comes last, because key presses and
// shortcuts need an active window. If the wait fails, QtTest does not run the test's body.
void MainWindowTest::init()
{
    // The tools are looked up in a directory fixed at compile time by the build.
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_window = m_controller->mainWindow();
    m_passwordBox = m_controller->encryptionByPasswordBox();
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_window));
}

void MainWindowTest::cleanup()
{
    m_controller.reset();
}

void MainWindowTest::startsCentredActiveWithThePasswordMethod()
{
    QVERIFY(m_window->isVisible());
    QVERIFY(window_test::waitUntilActive(m_window));
    QCOMPARE(QApplication::activeWindow(), m_window);

    // availableGeometry() leaves out the desktop's own bars and frameGeometry() includes the title
    // bar, so the whole framed window has to fit in the usable area.
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY(available.contains(m_window->frameGeometry()));
    // Even a 1280x800 screen at twice the scale (640x400) holds the window:
    // its contents scroll rather than push it off the screen.
    const QSize smallest = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
    // Either the layout's hint or an explicit minimum can keep the window large, hence the larger
    // of the two in each direction. The limits stay 40 pixels below 640x400 both ways, which
    // leaves room for a frame.
    QVERIFY2(smallest.width() <= 600 && smallest.height() <= 360,
             qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));
    QButtonGroup* matrix = m_controller->encryptionMethodMatrix();
    // Id 0 is the password row and id 1 the sequence row; the other tests choose a method by these
    // ids.
    QCOMPARE(matrix->checkedId(), 0);
    QCOMPARE(matrix->buttons().size(), 2);
    QVERIFY(matrix->button(0) && matrix->button(1));

    QVERIFY(captionDrawnIn(m_passwordBox->encryptionDecryptionPasswordLabel(), QPalette::Active));
    QVERIFY(m_passwordBox->encryptionDecryptionPasswordField()->isEnabled());
    // The password is what a user types first.
    QCOMPARE(QApplication::focusWidget(), m_passwordBox->encryptionDecryptionPasswordField());
    QVERIFY(m_passwordBox->encryptionDecryptionPasswordPopUpButton()->isEnabled());
    QVERIFY(m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
    QCOMPARE(m_passwordBox->encryptionDecryptionPasswordField()->echoMode(), QLineEdit::Password);
    QComboBox* operation = m_passwordBox->encryptionDecryptionPasswordPopUpButton();
    QCOMPARE(operation->count(), 2);
    QCOMPARE(operation->itemText(0), QStringLiteral("Encrypt"));
    QCOMPARE(operation->itemText(1), QStringLiteral("Decrypt"));

    // The sequence panel starts with every control disabled.
    for (QWidget* control : controlsOf(m_controller->encryptionByNumericalSequenceBox()))
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));

    QCOMPARE(m_controller->sourceTextView()->objectName(), QStringLiteral("sourceTextView"));
    QCOMPARE(m_controller->destinationTextView()->objectName(),
             QStringLiteral("destinationTextView"));
    QVERIFY(m_controller->sourceTextView()->toPlainText().isEmpty());
    QVERIFY(m_controller->destinationTextView()->toPlainText().isEmpty());
    // A sheet may exist as a hidden child of the window, so what counts is that none is visible.
    for (QDialog* sheet : m_window->findChildren<QDialog*>())
        QVERIFY2(!sheet->isVisible(), qPrintable(sheet->objectName()));

    // QSKIP leaves the function, so the checks that also hold on Wayland stand before it and the
    // one on the position after it.
    if (window_test::onWayland())
        QSKIP("On Wayland the compositor places a window, and the window never learns where");
    const QPoint offset = m_window->frameGeometry().center() - available.center();
    // One pixel is allowed because QRect::center() rounds. On a screen 1000 wide the centre is
    // 499; a frame 601 wide has its centre at 499 when placed at 199 and at 500 when placed at
    // 200.
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

void MainWindowTest::fileMenuHoldsItsCommands()
{
    QMenu* fileMenu = m_window->menuBar()->findChild<QMenu*>(QStringLiteral("fileMenu"));
    QVERIFY(fileMenu);
    QStringList titles;
    QList<QAction*> commands;
    for (QAction* action : fileMenu->actions()) {
        // A separator is an action too and would put an empty title in the list.
        if (action->isSeparator())
            continue;
        // text() returns a copy, so taking the mnemonic marks out does not change the menu.
        titles << action->text().remove(QLatin1Char('&'));
        commands << action;
    }
    const QStringList expected = {
        QStringLiteral("Open Text…"),
        QStringLiteral("Save Result As…"),
        QStringLiteral("Encrypt File…"),
        QStringLiteral("Decrypt File…"),
        QStringLiteral("Encrypt Folder…"),
        QStringLiteral("Decrypt Folder…"),
        QStringLiteral("Encrypt in the age Format"),
        QStringLiteral("Read Numerical Sequence from XML…"),
        QStringLiteral("Write Numerical Sequence to XML…"),
        QStringLiteral("Write Numerical Sequence to Plain Text…"),
        QStringLiteral("Print…"),
        QStringLiteral("Quit"),
    };
    // Compares number, order and wording at once: a command added, moved or renamed in the menu
    // needs the same change in the list above.
    QCOMPARE(titles, expected);
    for (QAction* command : commands)
        QVERIFY2(!command->objectName().isEmpty(), qPrintable(command->text()));
    // The titles have just matched, and a failed QCOMPARE would have returned, so the list is not
    // empty and its last command is Quit.
    QAction* quit = commands.last();
    QVERIFY(quit->isEnabled());
    QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

void MainWindowTest::iconAndClickSoundComeFromTheResources()
{
    QLabel* icon = m_controller->iconImageView();
    QCOMPARE(icon->objectName(), QStringLiteral("iconImageView"));
    QVERIFY(!icon->pixmap().isNull());
    QVERIFY(icon->isVisible());
    QVERIFY(!m_window->windowIcon().isNull());
    // The icon comes in the sizes it is shown at, so nothing is scaled at
    // start: the label's pixmap fills it at the screen's pixel ratio.
    QCOMPARE(icon->pixmap().size(), icon->size() * icon->devicePixelRatio());
    QCOMPARE(icon->pixmap().devicePixelRatio(), icon->devicePixelRatio());
    const QList<QSize> sizes = m_window->windowIcon().availableSizes();
    for (const int side : {16, 32, 48, 64, 128})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));

    // Nothing of the sound system is touched at start; the first click
    // loads the sound, and where there is no audio device Qt's warnings
    // about it are not printed.
    QVERIFY(!m_controller->encyrptionMethodMatrixSound());
    QVERIFY(!m_controller->printCommand()->hasPrinter());
    // Takes effect from here to the end of this test function, so it must come before the click. A
    // matching warning then fails the test instead of just being printed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("audio|PulseAudio"),
                                            QRegularExpression::CaseInsensitiveOption));
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    // The player comes from the sound module, loaded now.
    auto* click = qobject_cast<QSoundEffect*>(m_controller->encyrptionMethodMatrixSound());
    QVERIFY(click);
    // The file is loaded asynchronously; the macro runs the event loop until the status changes,
    // for five seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(click->status() != QSoundEffect::Loading, 5000);
    QCOMPARE(click->source(), QUrl(QStringLiteral("qrc:/sounds/CLICK01.WAV")));
    QVERIFY(click->status() != QSoundEffect::Error);

    // QSoundEffect takes 16-bit PCM WAV; anything else may never load.
    QFile wav(QStringLiteral(":/sounds/CLICK01.WAV"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    // A plain PCM file has 44 bytes before its samples: 12 for the RIFF header, 24 for the format
    // chunk and 8 for the head of the data chunk.
    const QByteArray header = wav.read(44);
    QCOMPARE(header.left(4), QByteArray("RIFF"));
    // Also shows that the format chunk follows directly after "WAVE"; the fixed offsets used below
    // depend on that.
    QCOMPARE(header.mid(8, 8), QByteArray("WAVEfmt "));
    // Puts a little-endian number together from two bytes: 0x10 and 0x00 give 16 + 0 * 256 = 16.
    // The casts to quint8 keep a byte of 0x80 or more from turning negative where char is signed.
    const auto le16 = [&](int at) {
        return int(quint8(header[at])) | (int(quint8(header[at + 1])) << 8);
    };
    QCOMPARE(le16(20), 1);  // PCM
    QCOMPARE(le16(22), 1);  // mono
    QCOMPARE(le16(34), 16); // bits per sample
}

void MainWindowTest::everyControlIsNamedForKeyboardAndScreenReaders()
{
    const QList<QWidget*> controls = controlsOf(m_window);
    // Without a lower bound the loop below would pass on an empty list and prove nothing.
    QVERIFY(controls.size() >= 8);
    const auto labels = m_window->findChildren<QLabel*>();
    for (QWidget* control : controls) {
        // Kept in a variable because the messages below use a pointer into its bytes.
        const QByteArray name = control->objectName().toUtf8();
        QVERIFY2(!name.isEmpty(), control->metaObject()->className());
        if (qobject_cast<QPushButton*>(control) || qobject_cast<QPlainTextEdit*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), name.constData());
        if (qobject_cast<QComboBox*>(control)) {
            // A combo box has no caption of its own; a label that names it as its buddy gives it
            // one, and an Alt key if the label has a mnemonic.
            const bool hasBuddy = std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
                return label->buddy() == control;
            });
            QVERIFY2(hasBuddy, name.constData());
        }
    }

    // Tab walks from the method matrix through the password panel.
    QWidget* const expectedChain[] = {
        m_passwordBox->encryptionDecryptionPasswordField(),
        m_passwordBox->findChild<QWidget*>(QStringLiteral("showPasswordButton")),
        m_passwordBox->encryptionDecryptionPasswordPopUpButton(),
        m_passwordBox->performEncryptDecryptPasswordButton(),
    };
    // Compares neighbours, so four widgets make three steps and the last one has no successor to
    // check.
    for (std::size_t i = 0; i + 1 < std::size(expectedChain); ++i) {
        // Qt's focus chain also holds widgets that take no focus, such as plain labels, and these
        // are passed over. A widget with any other focus policy stops the walk, so an unexpected
        // stop between two fields fails the comparison.
        QWidget* next = expectedChain[i]->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, expectedChain[i + 1]);
    }
    // The text views pass Tab on instead of swallowing it (see README).
    QVERIFY(m_controller->sourceTextView()->tabChangesFocus());
    QVERIFY(m_controller->destinationTextView()->tabChangesFocus());
}

// A screen reader says what the button shows: the two Perform buttons are
// both "Perform", whatever panel they are in.
void MainWindowTest::everyButtonIsNamedAsItIsShown()
{
    const auto buttons = m_window->findChildren<QAbstractButton*>();
    int named = 0;
    for (QAbstractButton* button : buttons) {
        // A button that shows just an icon has no caption to compare its name with.
        if (button->text().isEmpty())
            continue;
        // remove() works in place, hence the explicit copy. A caption like "Perf&orm" is expected
        // to be read as "Perform".
        const QString shown = QString(button->text()).remove(QLatin1Char('&'));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), shown);
        ++named;
    }
    // Guards against a pass in which nearly all buttons were skipped or none were found.
    QVERIFY(named >= 8);
    for (const char* name :
         {"performEncryptDecryptPasswordButton", "performEncryptDecryptNumericalSequenceButton"}) {
        auto* perform = m_window->findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY(perform);
        QCOMPARE(QAccessible::queryAccessibleInterface(perform)->text(QAccessible::Name),
                 QStringLiteral("Perform"));
    }
}

void MainWindowTest::switchingTheMethodKeepsTheFieldsAndTheOperation()
{
    QLineEdit* field = m_passwordBox->encryptionDecryptionPasswordField();
    QComboBox* operation = m_passwordBox->encryptionDecryptionPasswordPopUpButton();
    // The spaces at both ends are part of the password, and the check after switching back would
    // show it if they were trimmed.
    QTest::keyClicks(field, QStringLiteral(" my pass "));
    // If the text were missing, findText() would give -1, the box would show no entry, and the
    // comparison of currentText() at the end would fail.
    operation->setCurrentIndex(operation->findText(QStringLiteral("Decrypt")));

    QAbstractButton* byPassword = m_controller->encryptionMethodMatrix()->button(0);
    QAbstractButton* bySequence = m_controller->encryptionMethodMatrix()->button(1);
    QTest::mouseClick(bySequence, Qt::LeftButton);
    QCOMPARE(m_controller->encryptionMethodMatrix()->checkedId(), 1);
    QVERIFY(captionDrawnIn(m_passwordBox->encryptionDecryptionPasswordLabel(), QPalette::Disabled));
    QVERIFY(!field->isEnabled());
    QVERIFY(!operation->isEnabled());
    QVERIFY(!m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
    // The sequence panel's button is followed through both switches, so the test sees that exactly
    // one of the two Perform buttons is enabled after each.
    QPushButton* sequencePerform =
        m_controller->encryptionByNumericalSequenceBox()->findChild<QPushButton*>(
            QStringLiteral("performEncryptDecryptNumericalSequenceButton"));
    QVERIFY(sequencePerform);
    QVERIFY(sequencePerform->isEnabled());

    QTest::mouseClick(byPassword, Qt::LeftButton);
    QVERIFY(captionDrawnIn(m_passwordBox->encryptionDecryptionPasswordLabel(), QPalette::Active));
    QVERIFY(field->isEnabled());
    QVERIFY(operation->isEnabled());
    QVERIFY(m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
    QCOMPARE(field->text(), QStringLiteral(" my pass "));
    QCOMPARE(operation->currentText(), QStringLiteral("Decrypt"));
    QVERIFY(!sequencePerform->isEnabled());
}

void MainWindowTest::clickingTheChosenRowSwitchesAgain()
{
    // A click on the row already chosen still plays the click and sends the
    // switch to the panels.
    QSignalSpy clicks(m_controller.get(), &ApplicationController::encryptionMethodClickPlayed);
    // Switches the panel behind the matrix's back: row 0 stays checked while the password panel is
    // disabled. Only so can the test tell that the click on row 0 reached the panel, which would
    // otherwise have been enabled before and after.
    m_passwordBox->setEncryptionMethodByNumericalSequence();
    QVERIFY(!m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(0), Qt::LeftButton);
    QCOMPARE(m_controller->encryptionMethodMatrix()->checkedId(), 0);
    QVERIFY(m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
    QCOMPARE(clicks.count(), 1);
    // One click on the row already chosen and one on the other row: both count, which takes the
    // total from 1 to 3.
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(0), Qt::LeftButton);
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    QCOMPARE(clicks.count(), 3);
}

void MainWindowTest::theEmptyTextSheetEndsWhicheverPanelPresentedIt()
{
    QWidget* sequenceBox = m_controller->encryptionByNumericalSequenceBox();
    auto* insert =
        sequenceBox->findChild<QPushButton*>(QStringLiteral("insertMathematicalOperationButton"));
    auto* sequencePerform = sequenceBox->findChild<QPushButton*>(
        QStringLiteral("performEncryptDecryptNumericalSequenceButton"));
    QVERIFY(insert);
    QVERIFY(sequencePerform);

    // Both panels are expected to present this one sheet, so the same dialog and button are used
    // in both halves of the test.
    QDialog* emptyText =
        m_controller->messageSheets()->sheet(vornik::panels::SheetTag::EmptySourceText);
    auto* emptyTextButton = emptyText->findChild<QPushButton*>(QStringLiteral("dismissButton"));
    // Without a password the panel would present the sheet for an empty password instead, and the
    // empty source text would not be reached.
    QTest::keyClicks(m_passwordBox->encryptionDecryptionPasswordField(), QStringLiteral("pw"));
    QTest::mouseClick(m_passwordBox->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QVERIFY(emptyText->isVisible());
    QTest::mouseClick(emptyTextButton, Qt::LeftButton);
    QVERIFY(!emptyText->isVisible());

    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    QVERIFY(insert->isEnabled());
    // Puts one operation in the list; with an empty list the panel would present the sheet for an
    // empty sequence first.
    QTest::mouseClick(insert, Qt::LeftButton);
    QTest::mouseClick(sequencePerform, Qt::LeftButton);
    QVERIFY(emptyText->isVisible());
    QTest::mouseClick(emptyTextButton, Qt::LeftButton);
    QVERIFY(!emptyText->isVisible());
    // Dismissing the shared sheet must leave the panel that presented it in charge and not enable
    // the other one.
    QVERIFY(sequencePerform->isEnabled());
    QVERIFY(!m_passwordBox->performEncryptDecryptPasswordButton()->isEnabled());
}

void MainWindowTest::editMenuActsOnTheFocusedTextView()
{
    QStringList menus;
    for (QAction* menu : m_window->menuBar()->actions())
        menus << menu->text().remove(QLatin1Char('&'));
    QCOMPARE(menus, QStringList({"File", "Edit", "Help"}));

    QMenu* edit = m_window->menuBar()->findChild<QMenu*>(QStringLiteral("editMenu"));
    QVERIFY(edit);
    // Pairs each action's object name with its standard key. The keys are resolved by Qt for the
    // platform, so no key is spelled out here.
    const std::pair<const char*, QKeySequence::StandardKey> commands[] = {
        {"undoMenuItem", QKeySequence::Undo},   {"redoMenuItem", QKeySequence::Redo},
        {"cutMenuItem", QKeySequence::Cut},     {"copyMenuItem", QKeySequence::Copy},
        {"pasteMenuItem", QKeySequence::Paste}, {"selectAllMenuItem", QKeySequence::SelectAll},
    };
    QMap<QString, QAction*> actions;
    for (const auto& [name, key] : commands) {
        QAction* action = edit->findChild<QAction*>(QLatin1String(name));
        // findChild() sees just the actions the menu is the parent of. One that belongs to another
        // object is still listed by actions(), so it is looked for there by name.
        if (!action) {
            for (QAction* each : edit->actions())
                if (each->objectName() == QLatin1String(name))
                    action = each;
        }
        QVERIFY2(action, name);
        QCOMPARE(action->shortcut(), QKeySequence(key));
        actions.insert(QLatin1String(name), action);
    }

    // Nothing to act on while no text view has the focus.
    QCOMPARE(QApplication::focusWidget(), m_passwordBox->encryptionDecryptionPasswordField());
    for (QAction* action : std::as_const(actions))
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    QPlainTextEdit* source = m_controller->sourceTextView();
    source->setFocus();
    QTest::keyClicks(source, QStringLiteral("abc"));
    // Typing has made something to undo, but nothing is selected yet, so Copy has to wait for
    // Select All.
    QVERIFY(actions["undoMenuItem"]->isEnabled());
    QVERIFY(!actions["copyMenuItem"]->isEnabled());
    actions["selectAllMenuItem"]->trigger();
    QVERIFY(actions["copyMenuItem"]->isEnabled());
    actions["copyMenuItem"]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
    // Qt joins characters typed one after another into a single undo step, so one Undo takes back
    // all of "abc".
    actions["undoMenuItem"]->trigger();
    QCOMPARE(source->toPlainText(), QString());
    QVERIFY(actions["redoMenuItem"]->isEnabled());

    // Paste in the other view, through its shortcut: once, not twice.
    QPlainTextEdit* destination = m_controller->destinationTextView();
    destination->setFocus();
    QVERIFY(actions["pasteMenuItem"]->isEnabled());
    // Both the view and the menu know this key. If both acted on it, the text would be "abcabc".
    QTest::keyClick(destination, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(destination->toPlainText(), QStringLiteral("abc"));
    actions["selectAllMenuItem"]->trigger();
    actions["cutMenuItem"]->trigger();
    QCOMPARE(destination->toPlainText(), QString());
}

void MainWindowTest::useResultAsSourceCanBeUndone()
{
    QAction* use = m_controller->editMenu()->useResultAsSourceAction();
    QVERIFY(!use->isEnabled()); // no result yet
    QPlainTextEdit* source = m_controller->sourceTextView();
    source->setPlainText(QStringLiteral("the source"));
    // The no-break space and the newline at the end are there on purpose. toPlainText() would turn
    // the no-break space into an ordinary one, so the comparison goes through plainTextOf().
    const QString result = QStringLiteral("Salted-V\nQUJD\u00a0\n");
    m_controller->destinationTextView()->setPlainText(result);
    QVERIFY(use->isEnabled());

    use->trigger();
    QCOMPARE(vornik::panels::plainTextOf(source), result);
    QCOMPARE(QApplication::focusWidget(), source);
    // This works only if the action put the text in as an edit; setPlainText() on the view would
    // have cleared its undo history.
    source->undo();
    QCOMPARE(vornik::panels::plainTextOf(source), QStringLiteral("the source"));
}

void MainWindowTest::useResultAsSourceMakesTheRoundTripOneKeyMore_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("by password") << 0;
    QTest::newRow("by numerical sequence") << 1;
}

void MainWindowTest::useResultAsSourceMakesTheRoundTripOneKeyMore()
{
    QFETCH(int, method);
    QAction* use = m_controller->editMenu()->useResultAsSourceAction();
    QCOMPARE(use->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    // Set for both rows, though just the password method uses it; the sequence method gets its
    // operation further down.
    m_passwordBox->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(method), Qt::LeftButton);
    auto* sequence = m_controller->encryptionByNumericalSequenceBox();
    // The sequence needs at least one operation before it can run, or a sheet would be presented
    // instead.
    if (method == 1) {
        sequence->mathematicalOperationTextField()->setText(QStringLiteral("7"));
        sequence->insertMathematicalOperationClicked();
    }
    // The two boxes have different pointer types. Casting one to their common base gives the
    // conditional expression a type to which the other converts.
    const vornik::panels::MethodPanel* active =
        method == 0 ? static_cast<vornik::panels::MethodPanel*>(m_passwordBox) : sequence;
    QCOMPARE(active->chosenOperation(), vornik::panels::PanelOperation::Encrypt);

    // Encrypt, Ctrl+R, decrypt: the text comes back, by keys alone.
    QPlainTextEdit* source = m_controller->sourceTextView();
    const QString letter = QStringLiteral("Dear Anna,\nsee you at noon.");
    source->setPlainText(letter);
    QVERIFY(window_test::waitUntilActive(m_window));
    source->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(source, Qt::Key_Return, Qt::ControlModifier);
    // The key press returns while the run is still going on. The macro keeps the event loop
    // turning, which the run needs to finish, for up to a minute.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    const QString encrypted = vornik::panels::plainTextOf(m_controller->destinationTextView());
    QVERIFY2(encrypted.startsWith(QStringLiteral("Salted")), qPrintable(encrypted));
    // One key does two things: it moves the result to the source and turns the operation round, so
    // the next Ctrl+Return decrypts.
    QTest::keyClick(source, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(vornik::panels::plainTextOf(source), encrypted);
    QCOMPARE(active->chosenOperation(), vornik::panels::PanelOperation::Decrypt);
    QTest::keyClick(source, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), letter);

    // And back: the decrypted text is to be encrypted again.
    QTest::keyClick(source, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(active->chosenOperation(), vornik::panels::PanelOperation::Encrypt);
}

void MainWindowTest::controlReturnInTheSourcePerformsWithTheChosenPanel()
{
    QPlainTextEdit* source = m_controller->sourceTextView();
    m_passwordBox->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    source->setPlainText(QStringLiteral("a letter"));
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    QVERIFY(
        m_controller->destinationTextView()->toPlainText().startsWith(QStringLiteral("Salted")));
    QCOMPARE(vornik::panels::plainTextOf(source), QStringLiteral("a letter")); // no line added

    // With the sequence method chosen, the sequence panel acts: its list is empty.
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    source->setFocus();
    // Key_Enter is the one on the numeric keypad, a different key from the Key_Return used above;
    // both have to perform.
    QTest::keyClick(source, Qt::Key_Enter, Qt::ControlModifier);
    QDialog* emptySequence =
        m_controller->messageSheets()->sheet(vornik::panels::SheetTag::EmptyNumericalSequence);
    QVERIFY(emptySequence->isVisible());
    // Sent to the sheet's native window rather than to a widget, so the key takes the usual way to
    // whatever has the focus there. The window handle exists because the sheet has been shown.
    QTest::keyClick(emptySequence->windowHandle(), Qt::Key_Escape);
    QVERIFY(!emptySequence->isVisible());
}

void MainWindowTest::menuShortcutsWorkFromEveryField_data()
{
    // The method goes with the field because the fields of the panel not chosen are disabled and
    // could not take the focus.
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("field");
    QTest::newRow("password") << 0 << "encryptionDecryptionPasswordField";
    QTest::newRow("source text") << 0 << "sourceTextView";
    QTest::newRow("destination text") << 0 << "destinationTextView";
    QTest::newRow("starting number") << 1 << "startingNumberTextField";
    QTest::newRow("value") << 1 << "mathematicalOperationTextField";
    QTest::newRow("sequence table") << 1 << "mathematicalOperationTableView";
}

// On X11 the fields take Ctrl+E as "end of line", Ctrl+D as "delete" and so
// on; the commands' keys must reach the commands all the same, and leave the
// field's text alone. The editing keys the Edit menu shares stay with the
// field that has the focus.
void MainWindowTest::menuShortcutsWorkFromEveryField()
{
    QFETCH(int, method);
    QFETCH(QString, field);
    QVERIFY(window_test::waitUntilActive(m_window));
    m_controller->encryptionMethodMatrix()->button(method)->click();
    // Commands that need a result are disabled without one, and disabled actions are skipped
    // below, so Save and Print would be missing from the list of keys.
    m_controller->destinationTextView()->setPlainText(QStringLiteral("a result to print"));
    QWidget* widget = m_window->findChild<QWidget*>(field);
    QVERIFY(widget);
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* view = qobject_cast<QPlainTextEdit*>(widget);
    const QString text = QStringLiteral("12");
    if (line) {
        line->setText(text);
        // With the cursor at the start there is text after it, so a field that took Ctrl+D as
        // "delete" would lose the "1" and be found out.
        line->setCursorPosition(0);
    } else if (view) {
        view->setPlainText(text);
        view->moveCursor(QTextCursor::Start);
    }
    widget->setFocus();
    // The focus may arrive a little later, and the keys below must start from the field under
    // test.
    QTRY_COMPARE(QApplication::focusWidget(), widget);

    QList<QKeySequence::StandardKey> editingKeys = {QKeySequence::Undo,  QKeySequence::Redo,
                                                    QKeySequence::Cut,   QKeySequence::Copy,
                                                    QKeySequence::Paste, QKeySequence::SelectAll};
    // One standard key can have several bindings on a platform, as Redo often has, so the whole
    // list of bindings is searched.
    const auto isEditingKey = [&](const QKeySequence& keys) {
        return std::any_of(editingKeys.begin(), editingKeys.end(),
                           [&](auto key) { return QKeySequence::keyBindings(key).contains(keys); });
    };
    ShortcutCounter counter;
    QList<QPair<QAction*, QKeySequence>> commands;
    const auto actions = m_window->findChildren<QAction*>();
    for (QAction* action : actions) {
        // A disabled action does not answer its keys, so expecting a count from it would fail.
        if (!action->isEnabled())
            continue;
        // An action may have several shortcuts, and each becomes an entry of its own to be
        // pressed.
        for (const QKeySequence& keys : action->shortcuts()) {
            if (!isEditingKey(keys))
                commands.append({action, keys});
        }
        // Installed before any key is pressed. Without it Ctrl+Q would end the program and Ctrl+O
        // would open a dialog in the middle of the loop.
        action->installEventFilter(&counter);
    }
    QStringList names;
    for (const auto& [action, keys] : std::as_const(commands))
        names << keys.toString();
    // The File menu's commands at least, Quit among them.
    for (const char* keys :
         {"Ctrl+E", "Ctrl+D", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+P", "Ctrl+Q"})
        QVERIFY2(names.contains(QLatin1String(keys)), qPrintable(names.join(u", ")));

    for (const auto& [action, keys] : std::as_const(commands)) {
        // The count belongs to the action, not to the key, so an action with two shortcuts goes
        // from 0 to 1 and then from 1 to 2. Comparing with the count before also catches a key
        // that arrives twice.
        const int before = counter.count(action);
        QTest::keySequence(widget, keys);
        QVERIFY2(
            counter.count(action) == before + 1,
            qPrintable(keys.toString() + QStringLiteral(" did not reach ") + action->objectName()));
        // The next key is to be tried from the same field, so a command's key must not move the
        // focus.
        QCOMPARE(QApplication::focusWidget(), widget);
    }
    // The sequence table is neither a line nor a view and has no text to compare; for it, reaching
    // the commands and keeping the focus is enough.
    if (line)
        QCOMPARE(line->text(), text);
    else if (view)
        QCOMPARE(view->toPlainText(), text);
}

void MainWindowTest::altOPerformsWithTheChosenPanel()
{
    // Both panels' Perform buttons have the same Alt key; only the enabled
    // one answers, so the key is not ambiguous (which would only move the
    // focus) but presses the chosen panel's button.
    using vornik::panels::SheetTag;
    // Nothing has been entered, so each panel stops at a sheet of its own, and the sheet that
    // appears tells which Perform button was pressed.
    const std::pair<int, SheetTag> methods[] = {{0, SheetTag::EmptyPassword},
                                                {1, SheetTag::EmptyNumericalSequence}};
    for (const auto& [row, expected] : methods) {
        // In the second round a sheet has just been closed, so the main window has to be active
        // again before the Alt key can work.
        m_window->activateWindow();
        QVERIFY(window_test::waitUntilActive(m_window));
        QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(row), Qt::LeftButton);
        QPlainTextEdit* source = m_controller->sourceTextView();
        source->setFocus();
        QTest::keyClick(source, Qt::Key_O, Qt::AltModifier);
        QDialog* sheet = m_controller->messageSheets()->sheet(expected);
        // Qt answers a button's Alt key with an animated click, which takes effect a moment later,
        // so the sheet is not yet up when keyClick() returns.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
    }
}

// The chosen method's radio button must stand out from the other one, also on
// a dark palette and while the buttons are disabled during a run: the centre
// of its indicator is measured against the centre of the other's. The mark is
// small, so it needs the contrast of small text (7:1) while enabled, and that
// of any other control (3:1) while disabled.
void MainWindowTest::theChosenMethodReadsInEveryPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("minimumContrast");
    QTest::newRow("light") << false << true << 7.0;
    QTest::newRow("dark") << true << true << 7.0;
    QTest::newRow("dark, disabled") << true << false << 3.0;
}

void MainWindowTest::theChosenMethodReadsInEveryPalette()
{
    QFETCH(bool, dark);
    QFETCH(bool, enabled);
    QFETCH(double, minimumContrast);
    // The light rows use the style's own palette as it is; the dark ones start from it and replace
    // the colours set below.
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, window);
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Button, window);
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(group, role, text);
        }
        // While disabled, the base takes the window's colour instead of the darker one, and the
        // text a mid grey, so there is less contrast to work with than in the enabled case.
        palette.setColor(QPalette::Disabled, QPalette::Window, window);
        palette.setColor(QPalette::Disabled, QPalette::Base, window);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(0x9a, 0x9a, 0x9a));
    }
    QMainWindow* window = m_controller->mainWindow();
    auto* chosen = window->findChild<QRadioButton*>(QStringLiteral("byPasswordRadioButton"));
    auto* other =
        window->findChild<QRadioButton*>(QStringLiteral("byNumericalSequenceRadioButton"));
    QVERIFY(chosen && other);
    // The measurement compares a chosen button with one that is not chosen, so it would mean
    // nothing if the start state were different.
    QVERIFY(chosen->isChecked() && !other->isChecked());
    // Set on the window, from where it passes on to both radio buttons.
    window->setPalette(palette);
    chosen->setEnabled(enabled);
    other->setEnabled(enabled);

    // Draws the button into an image and reads the pixel in the middle of its indicator, at the
    // place where the style says the indicator is.
    const auto indicatorCentre = [](QRadioButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator =
            button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        const QImage image = button->grab().toImage();
        // The style answers in logical coordinates, while the image has device pixels. At a ratio
        // of 2, an indicator centred at (9, 12) is read at pixel (18, 24).
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor((QPointF(indicator.center()) * scale).toPoint());
    };
    const double contrast =
        vornik::sequence::contrastRatio(indicatorCentre(chosen), indicatorCentre(other));
    // Put back before the verdict, because a failing QVERIFY2 returns at once and would skip these
    // lines.
    window->setPalette(QPalette());
    chosen->setEnabled(true);
    other->setEnabled(true);
    QVERIFY2(contrast >= minimumContrast, qPrintable(QString::number(contrast)));
}

void MainWindowTest::aboutNamesTheVersionAndTheLibraries()
{
    // QTEST_MAIN supplies its own main(), so the application's identity, from which the homepage
    // is made, has to be set here.
    vornik::app::setApplicationIdentity();
    QMenu* help = m_window->menuBar()->findChild<QMenu*>(QStringLiteral("helpMenu"));
    QVERIFY(help);
    QAction* about = nullptr;
    for (QAction* action : help->actions())
        if (action->objectName() == QLatin1String("aboutMenuItem"))
            about = action;
    QVERIFY(about);
    // trigger() has to return while the box is still open; a dialog that blocked in its own loop
    // would hold the test at this line.
    about->trigger();
    auto* box = m_window->findChild<QMessageBox*>(QStringLiteral("aboutDialog"));
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // The box is to block just the window it belongs to, not the whole application.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    const QString text = box->text();
    for (const char* part : {"1.0.0", "Qt 6", "LGPL", "libsodium", "ISC", "OpenSSL", "Apache",
                             "libzxcvbn", "MIT", "GPL-3.0-or-later"})
        QVERIFY2(text.contains(QLatin1String(part)), part);
    // The homepage comes from the application's domain, as the program sets it.
    QVERIFY2(text.contains(QStringLiteral("https://vornik.app/")), qPrintable(text));
    QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    // The box must be gone from the window's children, not merely hidden. Deletion may be left to
    // the event loop, hence the repeated check.
    QTRY_VERIFY(!m_window->findChild<QMessageBox*>(QStringLiteral("aboutDialog")));
}

void MainWindowTest::quitEndsTheEventLoop()
{
    // The key is queued before exec() and pressed once the loop is running; pressed directly, it
    // would come before there is a loop to end. The window is the timer's context, so the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, m_window, [this] {
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    });
    // Blocks until Ctrl+Q ends the loop, and 0 is the exit code of an ordinary quit.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!m_window->isVisible());
}

// Makes the QApplication and runs the slots in order. The moc output is included after it because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
