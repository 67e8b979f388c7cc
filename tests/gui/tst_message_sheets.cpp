/*
 * Checks through real windows how the panels' message sheets, questions and file progress dialog
 * look, read and end. QtTest gives every test function, and every data row of one, a fresh main
 * window with a MessageSheets object on it, so no sheet carries over from one row to the next. A
 * typical test presents a sheet, waits until it is exposed, inspects its widgets by object name
 * and then ends it through its button, a key or a close request. On X11 some tests also ask the
 * window manager, by way of xprop, what it lets the user do. The tests need a display on which the
 * main window can become active.
 */
#include "panels/FileProgressDialog.h"
#include "panels/MessageSheets.h"
#include "tests/support/WindowSystem.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using vornik::panels::FailedAction;
using vornik::panels::MessageSheets;
using vornik::panels::SheetTag;

// Lets a SheetTag travel in a QVariant, which the test data columns and QFETCH rely on. The macro
// has to stand outside any namespace and before the first addColumn of the type.
Q_DECLARE_METATYPE(SheetTag)

namespace {

// What the X11 window manager lets a user do with the window
// (_NET_WM_ALLOWED_ACTIONS, read with xprop), once it has said.
QString allowedActionsOf(const QWidget* window)
{
    // winId() creates the native window if there is none yet; xprop accepts the number in decimal.
    const QString id = QString::number(window->winId());
    QString actions;
    // Bounds the whole wait. When it runs out, the last output is returned as it is, possibly
    // empty, and the caller has to judge it.
    QDeadlineTimer deadline(5000);
    // The manager sets the property some time after the window is mapped, so the close action
    // serves as the sign that the list has arrived. Until then xprop prints a text without it and
    // the loop asks again.
    while (!actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")) && !deadline.hasExpired()) {
        // Waiting with qWait keeps the event loop running, so the window goes on answering the
        // window manager between two attempts.
        QTest::qWait(50);
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        xprop.waitForFinished(5000);
        // Each round replaces the earlier answer. If xprop cannot be started, the output is empty
        // and the loop runs on to the deadline.
        actions = QString::fromLatin1(xprop.readAllStandardOutput());
    }
    return actions;
}

// A message keeps its size: the window manager offers neither maximising
// nor resizing it. (openbox offers minimising to every dialog whatever the
// window asks; it ignores that part of the Motif hints.)
void verifyNotMaximisable(const QWidget* window)
{
    // The property exists on X11 only; on any other platform the check returns without a verdict
    // and the window flags tested by the callers have to do.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QString actions = allowedActionsOf(window);
    // This comes before the two negative checks because an empty answer would satisfy both of
    // them. A QVERIFY2 that fails here marks the test as failed but returns from this helper only,
    // so the calling test runs on.
    QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
}

} // namespace

// The sheets on a bare window: how they are presented and what ends them.
class MessageSheetsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these two by name and runs them around every test function, and around every
    // row of one that has data.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending.
    // QtTest pairs them by name alone, so both have to be renamed together.
    void eachSheetIsWindowModalAndEndsByItsButton_data();
    void eachSheetIsWindowModalAndEndsByItsButton();
    void escapeAndTheCloseButtonActAsTheButton_data();
    void escapeAndTheCloseButtonActAsTheButton();
    void eachSheetIsAFixedAlertWithTheStandardIcon_data();
    void eachSheetIsAFixedAlertWithTheStandardIcon();
    void returnPressesTheSheetsButton();
    void aButtonOfAnotherSheetEndsTheSheetOfItsTag();
    void aTagOfNoSheetIsIgnored();
    void theFailureSheetShowsTheReasonAsPlainText();
    void theFailureSheetSaysWhatFailed();
    void theFailureSheetIsTitledByWhatFailed_data();
    void theFailureSheetIsTitledByWhatFailed();
    void aSheetIsAsWideAsItsTextNeeds_data();
    void aSheetIsAsWideAsItsTextNeeds();
    void theQuestionsHaveNoMinimiseOrMaximiseButton_data();
    void theQuestionsHaveNoMinimiseOrMaximiseButton();
    void eachSheetIsBuiltOnceWhenFirstNeeded();
    void theProgressDialogShowsAPathWhole();
    void theExistingResultsQuestionNamesTheFiles_data();
    void theExistingResultsQuestionNamesTheFiles();

private:
    // Finds the button by object name, so a sheet has to keep calling it dismissButton; otherwise
    // this returns null.
    static QPushButton* buttonOf(QDialog* sheet)
    {
        return sheet->findChild<QPushButton*>(QStringLiteral("dismissButton"));
    }

    // Both objects are made in init() and deleted in cleanup(), so a pointer to a sheet must not
    // be kept beyond one test or row.
    QMainWindow* m_window = nullptr;
    MessageSheets* m_sheets = nullptr;
};

void MessageSheetsTest::init()
{
    m_window = new QMainWindow;
    m_window->resize(600, 400);
    m_window->show();
    // Key presses and modality depend on an active window, so the sheets are made only once the
    // window has become active.
    QVERIFY(window_test::waitUntilActive(m_window));
    m_sheets = new MessageSheets(m_window);
}

void MessageSheetsTest::cleanup()
{
    // The sheets go before the window they were built on. If they were a child of the window,
    // deleting it first would destroy them too and leave the second delete with a dangling
    // pointer.
    delete m_sheets;
    delete m_window;
}

// One row per tag, shared by the tests that hold for all sheets alike. A new sheet needs a row
// here to be covered by them.
static void addEverySheet()
{
    QTest::addColumn<SheetTag>("tag");
    QTest::newRow("empty password") << SheetTag::EmptyPassword;
    QTest::newRow("empty sequence") << SheetTag::EmptyNumericalSequence;
    QTest::newRow("empty source text") << SheetTag::EmptySourceText;
    QTest::newRow("already encrypted") << SheetTag::AlreadyEncrypted;
    QTest::newRow("not encrypted") << SheetTag::NotEncrypted;
    QTest::newRow("failure") << SheetTag::Failure;
}

void MessageSheetsTest::eachSheetIsWindowModalAndEndsByItsButton_data()
{
    addEverySheet();
}

void MessageSheetsTest::eachSheetIsWindowModalAndEndsByItsButton()
{
    QFETCH(SheetTag, tag);
    // Asking for a sheet hands it over without showing it, as the visibility check below confirms;
    // present() is what opens it.
    QDialog* sheet = m_sheets->sheet(tag);
    QVERIFY(sheet);
    QCOMPARE(sheet->parentWidget(), m_window);
    QVERIFY(!sheet->isVisible());

    m_sheets->present(tag);
    // Opening a window takes a trip through the window system, so input is sent only after the
    // sheet is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), sheet);

    QPushButton* button = buttonOf(sheet);
    QVERIFY(button);
    // The tag property ties a button to its sheet: the click handler goes by this number, so it
    // has to equal the enum value.
    QCOMPARE(button->property("tag").toInt(), static_cast<int>(tag));
    QVERIFY(!button->accessibleName().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    // 1 is QDialog::Accepted; a sheet that was merely rejected would give 0.
    QCOMPARE(sheet->result(), 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageSheetsTest::escapeAndTheCloseButtonActAsTheButton_data()
{
    QTest::addColumn<SheetTag>("tag");
    QTest::addColumn<bool>("byEscape"); // else the window's close request
    QTest::newRow("empty password, Escape") << SheetTag::EmptyPassword << true;
    QTest::newRow("empty source text, close") << SheetTag::EmptySourceText << false;
    QTest::newRow("not encrypted, Escape") << SheetTag::NotEncrypted << true;
    QTest::newRow("failure, close") << SheetTag::Failure << false;
    QTest::newRow("failure, Escape") << SheetTag::Failure << true;
}

void MessageSheetsTest::escapeAndTheCloseButtonActAsTheButton()
{
    QFETCH(SheetTag, tag);
    QFETCH(bool, byEscape);
    QDialog* sheet = m_sheets->sheet(tag);
    // The spy tells a real press of the button from a plain rejection. By default QDialog answers
    // Escape and a close request with reject(), which clicks nothing and leaves the result 0.
    QSignalSpy pressed(buttonOf(sheet), &QPushButton::clicked);
    m_sheets->present(tag);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    // The key goes to the native window's handle, so it takes the usual route to whichever widget
    // has the focus. close() sends the same close event as the title bar's button.
    if (byEscape)
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
    else
        sheet->close();
    QVERIFY(!sheet->isVisible());
    // Exactly one press: 0 would mean the button was bypassed, 2 that ending the sheet pressed it
    // again.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(sheet->result(), 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageSheetsTest::eachSheetIsAFixedAlertWithTheStandardIcon_data()
{
    addEverySheet();
}

void MessageSheetsTest::eachSheetIsAFixedAlertWithTheStandardIcon()
{
    QFETCH(SheetTag, tag);
    // The failure sheet is given a reason here because its accessible description is searched for
    // that text further down.
    if (tag == SheetTag::Failure)
        m_sheets->presentFailure(FailedAction::EncryptText, QStringLiteral("The reason."));
    else
        m_sheets->present(tag);
    QDialog* sheet = m_sheets->sheet(tag);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    const Qt::WindowFlags flags = sheet->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // SetFixedSize makes the layout pin the minimum and the maximum size to its size hint, which
    // is why the next check finds the two equal.
    QCOMPARE(sheet->layout()->sizeConstraint(), QLayout::SetFixedSize);
    QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
    // The flags above are only what the window asks for; this checks what the window manager made
    // of them.
    verifyNotMaximisable(sheet);

    auto* icon = sheet->findChild<QLabel*>(QStringLiteral("iconLabel"));
    QVERIFY(icon);
    QVERIFY(!icon->pixmap().isNull());

    // A screen reader hears an alert and its message.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(sheet);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::AlertMessage);
    const QString description = accessible->text(QAccessible::Description);
    const QString message = sheet->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
    // The description may hold more than the message, so it is searched rather than compared; for
    // a failure it has to hold the reason as well.
    QVERIFY2(description.contains(message), qPrintable(description));
    if (tag == SheetTag::Failure)
        QVERIFY2(description.contains(QStringLiteral("The reason.")), qPrintable(description));
    QTest::mouseClick(buttonOf(sheet), Qt::LeftButton);
}

void MessageSheetsTest::returnPressesTheSheetsButton()
{
    m_sheets->present(SheetTag::AlreadyEncrypted);
    QDialog* sheet = m_sheets->sheet(SheetTag::AlreadyEncrypted);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // The key is sent to the sheet and not to its button, so it works only if the dialog passes
    // Return on to a default button.
    QTest::keyClick(sheet, Qt::Key_Return);
    QVERIFY(!sheet->isVisible());
}

void MessageSheetsTest::aButtonOfAnotherSheetEndsTheSheetOfItsTag()
{
    // The button's tag alone picks the sheet, whoever presented it.
    m_sheets->present(SheetTag::EmptySourceText);
    QDialog* emptyText = m_sheets->sheet(SheetTag::EmptySourceText);
    QVERIFY(QTest::qWaitForWindowExposed(emptyText));
    // This sheet is built but not shown, and its button carries the EmptyPassword tag. Clicking it
    // must leave the open EmptySourceText sheet alone.
    QPushButton* hiddenButton = buttonOf(m_sheets->sheet(SheetTag::EmptyPassword));
    // The slot is called directly, since a hidden button cannot be given a mouse click.
    QMetaObject::invokeMethod(hiddenButton, "click");
    QVERIFY(emptyText->isVisible());

    QPushButton foreign;
    // 30 has to be the number of SheetTag::EmptySourceText, since the sheet is expected to close
    // on it. Renumbering the enum would break this line.
    foreign.setProperty("tag", 30);
    connect(&foreign, &QPushButton::clicked, m_sheets, &MessageSheets::sheetDidEnd);
    foreign.click();
    QVERIFY(!emptyText->isVisible());
}

void MessageSheetsTest::aTagOfNoSheetIsIgnored()
{
    m_sheets->present(SheetTag::NotEncrypted);
    QDialog* notEncrypted = m_sheets->sheet(SheetTag::NotEncrypted);
    QVERIFY(QTest::qWaitForWindowExposed(notEncrypted));
    // Numbers that belong to no sheet, a text that is not a number, and an invalid value, which
    // leaves the button with no tag property at all.
    for (const QVariant& tag : {QVariant(0), QVariant(15), QVariant(70), QVariant(-50),
                                QVariant(QStringLiteral("fifty")), QVariant()}) {
        QPushButton stray;
        stray.setProperty("tag", tag);
        connect(&stray, &QPushButton::clicked, m_sheets, &MessageSheets::sheetDidEnd);
        stray.click();
        QVERIFY2(notEncrypted->isVisible(), qPrintable(tag.toString()));
    }
    // Called directly and not through a signal, so sender() is null inside the slot.
    QMetaObject::invokeMethod(m_sheets, "sheetDidEnd"); // no sender at all
    QVERIFY(notEncrypted->isVisible());
}

void MessageSheetsTest::theFailureSheetShowsTheReasonAsPlainText()
{
    // Holds a tag and an ampersand, which a label left to detect the format itself would take for
    // rich text.
    const QString reason = QStringLiteral("The tool said: <b>bad</b> & worse");
    m_sheets->presentFailure(FailedAction::DecryptText, reason);
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    QVERIFY(QTest::qWaitForWindowExposed(failure));
    auto* label = failure->findChild<QLabel*>(QStringLiteral("reasonLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), reason);
    // The text check alone is not enough: QLabel::text() returns the string as it was set, whether
    // or not the label renders it as markup.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void MessageSheetsTest::theFailureSheetSaysWhatFailed()
{
    // Each kind of failure has a headline of its own, shown and read out.
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    auto* headline = failure->findChild<QLabel*>(QStringLiteral("messageLabel"));
    QVERIFY(headline);
    // The list is kept by hand, so a new FailedAction has to be added here to be checked.
    const FailedAction actions[] = {
        FailedAction::EncryptText,       FailedAction::DecryptText,
        FailedAction::EncryptFile,       FailedAction::DecryptFile,
        FailedAction::DerivePassword,    FailedAction::ReadSequenceFile,
        FailedAction::WriteSequenceFile, FailedAction::Print,
        FailedAction::OpenTextFile,      FailedAction::SaveResult,
    };
    QSet<QString> headlines;
    for (const FailedAction action : actions) {
        m_sheets->presentFailure(action, QStringLiteral("why"));
        QCOMPARE(headline->text(), MessageSheets::headlineOf(action));
        // The description starts with the headline, so a screen reader says what failed before it
        // says why.
        QVERIFY(failure->accessibleDescription().startsWith(headline->text()));
        headlines.insert(headline->text());
        // Ends the sheet directly with the button's result, so that the next failure is presented
        // on a closed sheet.
        failure->done(1);
    }
    // The set drops duplicates: ten actions have to leave ten headlines, and two that shared one
    // would leave nine.
    QCOMPARE(headlines.size(), qsizetype(std::size(actions)));
    QCOMPARE(MessageSheets::headlineOf(FailedAction::ReadSequenceFile),
             QStringLiteral("The sequence file could not be read."));
}

// Does for FailedAction what the declaration at the top does for SheetTag; it has to precede the
// first addColumn<FailedAction>.
Q_DECLARE_METATYPE(FailedAction)

void MessageSheetsTest::theFailureSheetIsTitledByWhatFailed_data()
{
    QTest::addColumn<FailedAction>("action");
    // QtTest turns a plain string literal in a row into a QString, reading it as UTF-8, so the
    // rows can do without QStringLiteral.
    QTest::addColumn<QString>("title");
    QTest::newRow("encrypt text") << FailedAction::EncryptText << "Text Not Encrypted";
    QTest::newRow("decrypt text") << FailedAction::DecryptText << "Text Not Decrypted";
    QTest::newRow("encrypt file") << FailedAction::EncryptFile << "File Not Encrypted";
    QTest::newRow("decrypt file") << FailedAction::DecryptFile << "File Not Decrypted";
    QTest::newRow("derive password")
        << FailedAction::DerivePassword << "No Password from the Sequence";
    QTest::newRow("read sequence") << FailedAction::ReadSequenceFile << "Sequence File Not Read";
    QTest::newRow("write sequence")
        << FailedAction::WriteSequenceFile << "Sequence File Not Written";
    QTest::newRow("print") << FailedAction::Print << "Not Printed";
    QTest::newRow("open text file") << FailedAction::OpenTextFile << "Text File Not Opened";
    QTest::newRow("save result") << FailedAction::SaveResult << "Result Not Saved";
}

void MessageSheetsTest::theFailureSheetIsTitledByWhatFailed()
{
    // The title says what failed, not just "Failed", and changes with each
    // failure the one sheet shows.
    QFETCH(FailedAction, action);
    QFETCH(QString, title);
    // A first failure with another title, so that a title set only when the sheet is built would
    // be caught. In the "print" row both titles are the same.
    m_sheets->presentFailure(FailedAction::Print, QStringLiteral("before"));
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    QTest::mouseClick(buttonOf(failure), Qt::LeftButton);
    m_sheets->presentFailure(action, QStringLiteral("why"));
    QVERIFY(QTest::qWaitForWindowExposed(failure));
    // The title is checked on the window and from titleOf(), so the two cannot drift apart.
    QCOMPARE(failure->windowTitle(), title);
    QCOMPARE(MessageSheets::titleOf(action), title);
    QTest::mouseClick(buttonOf(failure), Qt::LeftButton);
}

void MessageSheetsTest::aSheetIsAsWideAsItsTextNeeds_data()
{
    QTest::addColumn<FailedAction>("action");
    QTest::addColumn<QString>("reason");
    QTest::newRow("short reason") << FailedAction::DecryptText << "The password is wrong.";
    // The path has a space in "Quarterly reports" and no quotes, so the test holds it to the rule
    // for single words only.
    QTest::newRow("a path") << FailedAction::DecryptFile
                            << "/home/someone/Documents/Quarterly reports/2026/"
                               "summary-of-the-third-quarter.txt.crypt could not be read.";
    // Quoted, as the window's messages quote every path: a folder name with
    // spaces, and Qt may break a line after any slash.
    QTest::newRow("a quoted path with spaces")
        << FailedAction::DecryptFile
        << "“/home/someone/Documents/Quarterly reports/2026/the third quarter.txt.crypt” was "
           "not decrypted: the password is wrong, or the file is damaged.";
    QTest::newRow("a long sentence")
        << FailedAction::SaveResult
        << "The disk is full, so the result could not be written; free some space on the "
           "disk that holds the destination folder and save the result again.";
}

void MessageSheetsTest::aSheetIsAsWideAsItsTextNeeds()
{
    QFETCH(FailedAction, action);
    QFETCH(QString, reason);
    m_sheets->presentFailure(action, reason);
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    QVERIFY(QTest::qWaitForWindowExposed(failure));
    auto* headline = failure->findChild<QLabel*>(QStringLiteral("messageLabel"));
    auto* reasonLabel = failure->findChild<QLabel*>(QStringLiteral("reasonLabel"));
    // The headline is one line; no word of the reason (a path among them)
    // is broken; a short reason is one line, a long one wraps at words.
    const QFontMetrics headlineFont(headline->font());
    // The height the label needs at its present width is the height it has, so no line of it is
    // cut off; the next check adds that the text fits on one line.
    QCOMPARE(headline->height(), headline->heightForWidth(headline->width()));
    QVERIFY(headline->width() >= headlineFont.horizontalAdvance(headline->text()));
    const QFontMetrics reasonFont(reasonLabel->font());
    for (const QString& word : reason.split(QLatin1Char(' ')))
        QVERIFY2(reasonLabel->width() >= reasonFont.horizontalAdvance(word), qPrintable(word));
    // A quoted path must fit on one line in full, spaces included. The + 1 keeps the closing
    // quote: with the opening one at 0 and the closing one at n, mid() takes n + 1 characters.
    // Rows without a quote give -1 and skip this.
    if (const qsizetype open = reason.indexOf(u'“'); open >= 0) {
        const QString path = reason.mid(open, reason.indexOf(u'”') - open + 1);
        QVERIFY2(reasonLabel->width() >= reasonFont.horizontalAdvance(path), qPrintable(path));
    }
    // Whole-number division, so a few pixels of spare height do not count as another line.
    const int lines = reasonLabel->height() / reasonFont.lineSpacing();
    // Up to 60 average characters the reason must stay on one line, as the 22 characters of "The
    // password is wrong." do. Anything longer has to wrap into two or three lines, neither running
    // on in one nor stacking up in a narrow column.
    if (reasonFont.horizontalAdvance(reason) <= reasonFont.averageCharWidth() * 60)
        QCOMPARE(lines, 1);
    else
        QVERIFY2(lines >= 2 && lines <= 3, qPrintable(QString::number(lines)));
    QTest::mouseClick(buttonOf(failure), Qt::LeftButton);
}

void MessageSheetsTest::theQuestionsHaveNoMinimiseOrMaximiseButton_data()
{
    // A short key and not a function, as each question has its own arguments and callback type;
    // the test turns the key into calls. "cancel" is whatever the last branch takes, so a new key
    // needs a branch before it.
    QTest::addColumn<QString>("which");
    QTest::newRow("replace") << "replace";
    QTest::newRow("existing results") << "existing";
    QTest::newRow("age cost") << "age";
    QTest::newRow("cancel the run") << "cancel";
}

void MessageSheetsTest::theQuestionsHaveNoMinimiseOrMaximiseButton()
{
    QFETCH(QString, which);
    // Each branch asks first and fetches the question afterwards. The callbacks do nothing,
    // because this test looks at the window and not at the answer.
    QMessageBox* question = nullptr;
    if (which == QLatin1String("replace")) {
        m_sheets->askToReplace(QStringLiteral("/d/a.crypt"), [](bool) {});
        question = m_sheets->replaceQuestion();
    } else if (which == QLatin1String("existing")) {
        m_sheets->askAboutExistingResults({QStringLiteral("/d/a.crypt")}, 2,
                                          [](vornik::cipher::ExistingResults) {});
        question = m_sheets->existingResultsQuestion();
    } else if (which == QLatin1String("age")) {
        m_sheets->askAboutAgeCost(4, [](bool) {});
        question = m_sheets->ageCostQuestion();
    } else {
        m_sheets->askToCancelTheRun([](bool) {});
        question = m_sheets->cancelRunQuestion();
    }
    QVERIFY(question);
    QVERIFY(QTest::qWaitForWindowExposed(question));
    const Qt::WindowFlags flags = question->windowFlags();
    // Window types share bits: Qt::Dialog includes the bit of Qt::Window, so a plain bit test
    // would pass for an ordinary window too. Masking and comparing accepts a dialog only.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(question->windowModality(), Qt::WindowModal);
    QVERIFY(!question->windowTitle().isEmpty());
    verifyNotMaximisable(question);
    QTest::keyClick(question, Qt::Key_Escape);
    // Polled, so the question may also close a little after the key press.
    QTRY_VERIFY(!question->isVisible());
}

// The file dialog of a run is no message sheet, but it says which file it
// works on as they do: a path stands whole on its line.
void MessageSheetsTest::theProgressDialogShowsAPathWhole()
{
    const QString path =
        QStringLiteral("“/home/someone/Documents/Projects/a-folder-with-a-long-name/"
                       "the report of the year.pdf”");
    // Lives on the stack although it has a parent: it is destroyed at the end of this function,
    // before cleanup() deletes the window, so the window does not delete it as well.
    vornik::panels::FileProgressDialog dialog(QStringLiteral("Encrypting ") + path, m_window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QLabel* line = dialog.fileLabel();
    // The longest stretch of the path without a space: it runs from the opening quote to "the".
    // The label must be at least this wide.
    const QString longestWord =
        QStringLiteral("“/home/someone/Documents/Projects/a-folder-with-a-long-name/the");
    // contentsRect() leaves out the label's frame and margins and so is the room the text has. The
    // check is repeated for a while because the layout may settle only after the window is
    // exposed.
    QTRY_VERIFY2(line->contentsRect().width() >= line->fontMetrics().horizontalAdvance(longestWord),
                 qPrintable(QString::number(line->width())));
    // A later file's longer name widens it again.
    dialog.setDescription(QStringLiteral("Encrypting “/") + QString(90, u'x') + u'”');
    // The new name has 93 characters without a space: the quote and slash, ninety x and the
    // closing quote. The dialog is already open, so it has to grow while shown.
    QTRY_VERIFY(
        line->contentsRect().width() >=
        line->fontMetrics().horizontalAdvance(QStringLiteral("“/") + QString(90, u'x') + u'”'));
    dialog.hide();
}

void MessageSheetsTest::eachSheetIsBuiltOnceWhenFirstNeeded()
{
    // Nothing is built with the window; the failure sheet's reason is empty
    // then, and asking for it builds nothing.
    QVERIFY(m_window->findChildren<QDialog*>().isEmpty());
    QVERIFY(m_sheets->failureReason().isEmpty());
    QVERIFY(m_window->findChildren<QDialog*>().isEmpty());

    m_sheets->present(SheetTag::EmptyPassword);
    QDialog* emptyPassword = m_sheets->sheet(SheetTag::EmptyPassword);
    QVERIFY(QTest::qWaitForWindowExposed(emptyPassword));
    // findChildren searches the whole tree below the window, so a second dialog built along the
    // way would be counted wherever it hangs.
    QCOMPARE(m_window->findChildren<QDialog*>().size(), 1);
    QTest::mouseClick(buttonOf(emptyPassword), Qt::LeftButton);

    // The same instance every time, and one of each.
    m_sheets->present(SheetTag::EmptyPassword);
    QCOMPARE(m_sheets->sheet(SheetTag::EmptyPassword), emptyPassword);
    QTest::mouseClick(buttonOf(emptyPassword), Qt::LeftButton);
    m_sheets->presentFailure(FailedAction::Print, QStringLiteral("first"));
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    QTest::mouseClick(buttonOf(failure), Qt::LeftButton);
    m_sheets->presentFailure(FailedAction::Print, QStringLiteral("second"));
    QCOMPARE(m_sheets->sheet(SheetTag::Failure), failure);
    // The reason is that of the latest failure, although the sheet is the one that showed "first".
    QCOMPARE(m_sheets->failureReason(), QStringLiteral("second"));
    QTest::mouseClick(buttonOf(failure), Qt::LeftButton);
    QCOMPARE(m_window->findChildren<QDialog*>().size(), 2);
    // A number that belongs to no sheet gives null, and the count after it shows that nothing was
    // built for it.
    QVERIFY(!m_sheets->sheet(SheetTag(70)));
    QCOMPARE(m_window->findChildren<QDialog*>().size(), 2);
}

void MessageSheetsTest::theExistingResultsQuestionNamesTheFiles_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("last"); // the details' last line
    // At most five files are named, and the rest become one closing line: 5 files end with the
    // fifth name, 6 with "and 1 more", and 1000 with "and 995 more", which is 1000 less the 5
    // named.
    QTest::newRow("one") << 1 << "/d/1.crypt";
    QTest::newRow("as many as are named") << 5 << "/d/5.crypt";
    QTest::newRow("one more") << 6 << "and 1 more";
    QTest::newRow("many more") << 1000 << "and 995 more";
}

void MessageSheetsTest::theExistingResultsQuestionNamesTheFiles()
{
    QFETCH(int, existing);
    QFETCH(QString, last);
    QStringList paths;
    for (int i = 1; i <= existing; ++i)
        paths << QStringLiteral("/d/%1.crypt").arg(i);
    // Captured by reference, so it has to outlive the callback; the wait at the end of the
    // function keeps it alive until the answer is in.
    bool answered = false;
    m_sheets->askAboutExistingResults(
        paths, 2000, [&answered](vornik::cipher::ExistingResults) { answered = true; });
    QMessageBox* question = m_sheets->existingResultsQuestion();
    QVERIFY(question);
    const QStringList lines = question->detailedText().split(QLatin1Char('\n'));
    // One line per named file, plus one if some are left over: 1 file gives 1 line, 5 give 5, and
    // both 6 and 1000 give 6.
    QCOMPARE(lines.size(), std::min(existing, 5) + (existing > 5 ? 1 : 0));
    QCOMPARE(lines.first(), "/d/1.crypt");
    QCOMPARE(lines.last(), last);
    // The details change nothing about the answers: Escape still cancels.
    QCOMPARE(question->escapeButton(), question->button(QMessageBox::Cancel));
    question->escapeButton()->click();
    // Cancelling also calls the callback, so a caller hears of it as of any other answer.
    QTRY_VERIFY(answered);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(MessageSheetsTest)
#include "tst_message_sheets.moc"
