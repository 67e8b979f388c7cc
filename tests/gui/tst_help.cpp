// F1 opens the guide from anywhere in the window, and Help > Keyboard
// Shortcuts lists every shortcut the window's commands have.

#include "app/ApplicationController.h"
#include "app/HelpCommands.h"
#include "app/HelpWindow.h"
#include "app/ShortcutsDialog.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

using vornik::app::ApplicationController;
using vornik::app::HelpWindow;
using vornik::cipher::ToolPaths;

// Each test, and each row of a test with data, gets a controller of its own, so a help window or
// dialog left open by one can't affect the next.
class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row; if init
    // fails, the test itself is skipped.
    void init();
    void cleanup();

    void f1OpensTheGuideFromAnyControl_data();
    void f1OpensTheGuideFromAnyControl();
    void theGuideAnswersAFirstTimeUsersQuestions();
    void theShortcutListHoldsEveryShortcutOfTheWindow();

private:
    // Asks the controller again on each call, so a test sees the present window and not an earlier
    // pointer.
    HelpWindow* helpWindow() const { return m_controller->helpCommands()->helpWindow(); }

    std::unique_ptr<ApplicationController> m_controller;
};

void HelpTest::init()
{
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    // Focus and key handling depend on an active window, so the tests start once the window system
    // has made it so.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
}

void HelpTest::cleanup()
{
    // Destroys the controller here and not at the next init, so two of them never exist side by
    // side.
    m_controller.reset();
}

void HelpTest::f1OpensTheGuideFromAnyControl_data()
{
    // The rows name the controls instead of pointing to them, because Qt Test calls this function
    // before init has built the controller.
    QTest::addColumn<QString>("focus");
    QTest::newRow("password field") << "password";
    QTest::newRow("source text") << "source";
    QTest::newRow("destination text") << "destination";
}

void HelpTest::f1OpensTheGuideFromAnyControl()
{
    QFETCH(QString, focus);
    // The casts give the branches of the conditional the common type QWidget*.
    QWidget* control =
        focus == QLatin1String("password")
            ? static_cast<QWidget*>(
                  m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField())
        : focus == QLatin1String("source") ? static_cast<QWidget*>(m_controller->sourceTextView())
                                           : m_controller->destinationTextView();
    m_controller->mainWindow()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    // The focus may arrive after setFocus has returned, so the key is sent once the control really
    // has it.
    QTRY_VERIFY_WITH_TIMEOUT(control->hasFocus(), 5000);
    QTest::keyClick(control, Qt::Key_F1);
    QVERIFY(helpWindow());
    QTRY_VERIFY_WITH_TIMEOUT(helpWindow()->isVisible(), 5000);
    QCOMPARE(helpWindow()->browser()->source(), QUrl(QStringLiteral("qrc:/help/guide_en.html")));

    // Asked again, the same window; Escape closes it.
    HelpWindow* first = helpWindow();
    // Goes through the menu action this time, which must lead to the same window as the key did.
    m_controller->helpCommands()->helpAction()->trigger();
    QCOMPARE(helpWindow(), first);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Sent to the browser and not to the window, since Escape has to work from the text the user
    // is reading.
    QTest::keyClick(first->browser(), Qt::Key_Escape);
    // The pointer is still used after closing, so this relies on the window being hidden and not
    // deleted.
    QTRY_VERIFY_WITH_TIMEOUT(!first->isVisible(), 5000);
}

void HelpTest::theGuideAnswersAFirstTimeUsersQuestions()
{
    m_controller->helpCommands()->helpAction()->trigger();
    QVERIFY(helpWindow());
    // The text without markup, so a topic is found even where tags divide it in the page. Upper
    // and lower case must match.
    const QString guide = helpWindow()->browser()->toPlainText();
    for (const char* topic :
         {"The two methods", "By password", "By numerical sequence", "4.3 billion", "Encrypt File",
          "Encrypt Folder", ".crypt", "Keyboard Shortcuts", "XDG_RUNTIME_DIR", "clipboard",
          "Open Text", "Save Result As"}) {
        QVERIFY2(guide.contains(QLatin1String(topic)), topic);
    }
}

void HelpTest::theShortcutListHoldsEveryShortcutOfTheWindow()
{
    m_controller->helpCommands()->shortcutsAction()->trigger();
    vornik::app::ShortcutsDialog* dialog = m_controller->helpCommands()->shortcutsDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTableWidget* table = dialog->table();
    QStringList rows;
    // Each row becomes "command = keys", the form that the searches below take apart again.
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + QStringLiteral(" = ") + table->item(row, 1)->text();

    // Every key of every command and every described shortcut that a usual
    // keyboard has is on a row; F13 to F35, which X11's standard keys add
    // (F16 for Copy, F18 for Paste, F20 for Cut), are not.
    QList<QKeySequence> keys;
    for (const QAction* action : m_controller->mainWindow()->findChildren<QAction*>()) {
        // An action that carries a menu just opens it and is not a command.
        if (!action->menu())
            keys += action->shortcuts();
    }
    for (const QShortcut* shortcut : m_controller->mainWindow()->findChildren<QShortcut*>())
        keys += shortcut->keys();
    QVERIFY(!keys.isEmpty());
    for (const QKeySequence& key : std::as_const(keys)) {
        const QString text = key.toString(QKeySequence::NativeText);
        // Takes what follows " = ", splits it at ", " and compares whole keys. A search in the
        // plain row would find "Ctrl+E" inside "Ctrl+End" too.
        const bool listed = std::any_of(rows.cbegin(), rows.cend(), [&text](const QString& row) {
            return row.section(QStringLiteral(" = "), 1).split(QStringLiteral(", ")).contains(text);
        });
        // Tests both directions: a key on the usual keyboard must be listed, and one that is not
        // there must be absent.
        QVERIFY2(listed == vornik::app::isOnUsualKeyboard(key),
                 qPrintable(
                     text +
                     (listed ? QStringLiteral(" listed in: ") : QStringLiteral(" missing from: ")) +
                     rows.join(u'\n')));
    }
    // Matches F13 to F19, F20 to F29 and F30 to F35. The word boundaries keep F1 and F12 from
    // matching.
    const QRegularExpression extraFunctionKey(QStringLiteral("\\bF(1[3-9]|2[0-9]|3[0-5])\\b"));
    QVERIFY2(!extraFunctionKey.match(rows.join(u'\n')).hasMatch(), qPrintable(rows.join(u'\n')));
    // Each name and each key stands whole in its column, and the columns
    // in the table's width.
    const QHeaderView* header = table->horizontalHeader();
    // The columns may get their final widths after the dialog is shown, so this waits. The same
    // condition is then checked once more for a message with the actual widths.
    QTRY_VERIFY_WITH_TIMEOUT(header->length() <= table->viewport()->width(), 5000);
    QVERIFY2(header->length() <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 px of columns in %2 (dialog %3)")
                            .arg(header->length())
                            .arg(table->viewport()->width())
                            .arg(dialog->width())));
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            // The width of the text alone. The column must be strictly wider, or the end of the
            // text could be cut off.
            const int needed = table->fontMetrics().horizontalAdvance(item->text());
            QVERIFY2(header->sectionSize(column) > needed, qPrintable(item->text()));
        }
    }
    QVERIFY2(rows.contains(QStringLiteral("File › Encrypt File… = Ctrl+E")),
             qPrintable(rows.join(u'\n')));
    QVERIFY2(rows.contains(QStringLiteral("Help › Vornik Help = F1")),
             qPrintable(rows.join(u'\n')));

    QTest::keyClick(table, Qt::Key_Escape);
    // The accessor must return null after closing, unlike the one for the help window, which keeps
    // its window. The dialog and table pointers are not used from here on.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->helpCommands()->shortcutsDialog(), 5000);
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
