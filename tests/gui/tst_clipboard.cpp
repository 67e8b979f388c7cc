// Copies of plaintext carry the hint that keeps them out of clipboard
// managers' histories, offer nothing but plain text, and are cleared after
// a while and when the application ends; copies of encrypted texts are
// ordinary and stay. A paste survives whatever the clipboard's owner does.

#include "app/ApplicationController.h"
#include "app/EditMenu.h"
#include "app/SecretClipboard.h"
#include "app/WaylandClipboardClearer.h"
#include "panels/PlainTextView.h"
#include "panels/RunSession.h"
#include "panels/SecretCopy.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace std::chrono_literals;
using vornik::app::ApplicationController;
using vornik::app::SecretClipboard;
using vornik::app::WaylandClipboardClearer;
using vornik::cipher::ToolPaths;
using vornik::panels::PlainTextView;

namespace {

const QString plaintext =
    QStringLiteral("Dear Anna,\nthe key is under the mat\u00a0\u20ac 5.\n\u041f\u0440\u0438");
// An encrypted text as CRYPT writes it (tests/data/vectors/native-v2-text-short.txt).
const QString ciphertext =
    QStringLiteral("Salted-V\nAgAAAAEAAAEAAAECAwQFBgcICQoLDA0ODyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2\n"
                   "Nzg5Ojs8PT4/BI8y7dwhO6wd4pAoKhh75Te1ZWCc3nKgQGWYjGiHkjvHU5l4SuLl\n"
                   "9d5Tj9sVEiXZMn4GpMvknkG4Wa0x\n");
// What `openssl enc -a` writes: encrypted too.
const QString openSslBase64 =
    QStringLiteral("U2FsdGVkX1+Imaq7zN3u/6PeLctMuaCDZvJB1fwXiw+nJxCbU7sQQXmv5lSrcImk\n");

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

QStringList formatsOnTheClipboard(QClipboard::Mode mode = QClipboard::Clipboard)
{
    const QMimeData* data = clipboard()->mimeData(mode);
    QStringList formats = data ? data->formats() : QStringList();
    // Qt's Wayland clipboard offers the text under this name as well: the
    // same text, in UTF-8.
    formats.removeAll(QStringLiteral("text/plain;charset=utf-8"));
    return formats;
}

const QStringList secretFormats{QStringLiteral("text/plain"),
                                vornik::panels::passwordManagerHintFormat(),
                                vornik::panels::secretCopyMarkerFormat()};

QString selectionName(QClipboard::Mode mode)
{
    return mode == QClipboard::Selection ? QStringLiteral("primary") : QStringLiteral("clipboard");
}

// What another program reads from the clipboard or the selection: through
// wl-paste on Wayland, through xclip on X11. Empty when nothing is there.
QString readFromOutside(QClipboard::Mode mode)
{
    QProcess reader;
    if (window_test::onWayland()) {
        QStringList arguments{QStringLiteral("--no-newline")};
        if (mode == QClipboard::Selection)
            arguments << QStringLiteral("--primary");
        reader.start(QStringLiteral("wl-paste"), arguments);
    } else {
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), selectionName(mode)});
    }
    // The owner may be this very process: it serves the request meanwhile.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 5000)) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Another program copies the text and keeps serving it until it is ended.
bool copyFromOutside(QProcess& owner, QClipboard::Mode mode, const QString& text)
{
    if (window_test::onWayland()) {
        QStringList arguments{QStringLiteral("--foreground")};
        if (mode == QClipboard::Selection)
            arguments << QStringLiteral("--primary");
        owner.start(QStringLiteral("wl-copy"), arguments << QStringLiteral("--") << text);
    } else {
        owner.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-selection"), selectionName(mode)});
        owner.write(text.toUtf8());
        owner.closeWriteChannel();
    }
    // Read only once the copy has replaced this process's own: on GNOME
    // reader and copier each take the focus for a moment.
    return owner.waitForStarted() &&
           QTest::qWaitFor(
               [mode] { return !vornik::panels::isSecretCopy(clipboard()->mimeData(mode)); },
               5000) &&
           QTest::qWaitFor([&] { return readFromOutside(mode) == text; }, 5000);
}

// Presses keys on the keyboard: on Wayland through a virtual keyboard
// (wtype's on sway, the session's remote-desktop keyboard on mutter, whose
// pipe VORNIK_TEST_KEYBOARD names), since a client may set the clipboard
// only with the serial of a real key press; on X11 as Qt's test events,
// which the X server needs no more for.
bool pressKeys(QWidget* widget, Qt::KeyboardModifier modifier, Qt::Key key)
{
    if (!window_test::onWayland()) {
        QTest::keyClick(widget, key, modifier);
        return true;
    }
    const QString held =
        modifier == Qt::ShiftModifier ? QStringLiteral("shift") : QStringLiteral("ctrl");
    const QString pressed = key == Qt::Key_End ? QStringLiteral("End") : QStringLiteral("c");
    if (const QString keyboard = qEnvironmentVariable("VORNIK_TEST_KEYBOARD");
        !keyboard.isEmpty()) {
        QFile pipe(keyboard);
        if (!pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray line = (held + QLatin1Char(' ') + pressed + QLatin1Char('\n')).toUtf8();
        return pipe.write(line) == line.size();
    }
    QProcess typist;
    typist.start(QStringLiteral("wtype"), {QStringLiteral("-M"), held, QStringLiteral("-k"),
                                           pressed, QStringLiteral("-m"), held});
    return QTest::qWaitFor([&] { return typist.state() == QProcess::NotRunning; }, 5000) &&
           typist.exitCode() == 0;
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}
const QStringList ordinaryFormats{QStringLiteral("text/plain")};

} // namespace

class ClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aCopyIsPlainTextMarkedSecretUnlessEncrypted_data();
    void aCopyIsPlainTextMarkedSecretUnlessEncrypted();
    void aDecryptedResultIsSecretItsCiphertextIsNot();
    void aPlaintextCopyIsClearedWhenItsTimeIsUp();
    void whatReplacedTheCopyStays_data();
    void whatReplacedTheCopyStays();
    void theEndClearsOnlyPlaintext_data();
    void theEndClearsOnlyPlaintext();
    void aCopyOfAShownPasswordOrASequenceIsSecret_data();
    void aCopyOfAShownPasswordOrASequenceIsSecret();
    void aHiddenPasswordIsNotCopied();
    void aPasteSurvivesAnOwnerThatQuits_data();
    void aPasteSurvivesAnOwnerThatQuits();
    void aCopyIsClearedWhileAnotherProgramHasTheFocus_data();
    void aCopyIsClearedWhileAnotherProgramHasTheFocus();
    void wlCopyClearsOnlyTheMarkedCopy_data();
    void wlCopyClearsOnlyTheMarkedCopy();
    void theEndClearsWhileAnotherProgramHasTheFocus();

private:
    // Makes a copy of plaintext as a user does and moves the focus to
    // another program, which runs in OTHER; gives the copied text, or what
    // went wrong in parentheses.
    QString copyAndLookElsewhere(QClipboard::Mode mode, QProcess& other);
    QPlainTextEdit* view(const QString& name) const;
    // Selects a view's whole text and copies it as the user does.
    void copyAll(QPlainTextEdit* view, const QString& how);

    std::unique_ptr<ApplicationController> m_controller;
};

void ClipboardTest::init()
{
    clipboard()->clear();
    clipboard()->clear(QClipboard::Selection);
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
}

void ClipboardTest::cleanup()
{
    m_controller.reset();
    clipboard()->clear();
    clipboard()->clear(QClipboard::Selection);
}

// Any name but "source" yields the destination view, so a misspelt name in a data row would
// quietly test that one.
QPlainTextEdit* ClipboardTest::view(const QString& name) const
{
    return name == QLatin1String("source") ? m_controller->sourceTextView()
                                           : m_controller->destinationTextView();
}

// Any value of how other than "menu" and "cut" sends Ctrl+C; the callers write "keys" for it. A
// failed check returns from this helper only: the failure is recorded and the calling test goes
// on.
void ClipboardTest::copyAll(QPlainTextEdit* view, const QString& how)
{
    // Focus may arrive only with a later event, hence the wait of up to two seconds before
    // selecting and copying.
    view->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), 2000);
    view->selectAll();
    QMenu* edit = m_controller->editMenu()->menu();
    if (how == QLatin1String("menu")) {
        // findChild() gives null for an unknown object name, and trigger() does nothing on a
        // disabled action, so both are checked here to fail at the cause and not later at the
        // clipboard.
        auto* copy = edit->findChild<QAction*>(QStringLiteral("copyMenuItem"));
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
    } else if (how == QLatin1String("cut")) {
        auto* cut = edit->findChild<QAction*>(QStringLiteral("cutMenuItem"));
        QVERIFY(cut && cut->isEnabled());
        cut->trigger();
    } else {
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    }
}

void ClipboardTest::aCopyIsPlainTextMarkedSecretUnlessEncrypted_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("secret");
    QTest::newRow("source plaintext, Ctrl+C") << "source" << plaintext << "keys" << true;
    QTest::newRow("source plaintext, Cut") << "source" << plaintext << "cut" << true;
    QTest::newRow("source ciphertext, Edit > Copy") << "source" << ciphertext << "menu" << false;
    QTest::newRow("source openssl enc -a text, Ctrl+C")
        << "source" << openSslBase64 << "keys" << false;
    // Only a whole encrypted text counts, not the word it begins with.
    QTest::newRow("source beginning with Salted, Ctrl+C")
        << "source" << QStringLiteral("Salted caramel; my PIN is 4711") << "keys" << true;
    QTest::newRow("destination plaintext, Edit > Copy")
        << "destination" << plaintext << "menu" << true;
    QTest::newRow("destination ciphertext, Ctrl+C")
        << "destination" << ciphertext << "keys" << false;
}

void ClipboardTest::aCopyIsPlainTextMarkedSecretUnlessEncrypted()
{
    QFETCH(QString, viewName);
    QFETCH(QString, text);
    QFETCH(QString, how);
    QFETCH(bool, secret);
    QPlainTextEdit* target = view(viewName);
    target->setPlainText(text);
    copyAll(target, how);

    // No HTML, Markdown or office document: the text alone, every character kept.
    QCOMPARE(formatsOnTheClipboard(), secret ? secretFormats : ordinaryFormats);
    QCOMPARE(clipboard()->text(), text);
    if (secret) {
        QCOMPARE(clipboard()->mimeData()->data(vornik::panels::passwordManagerHintFormat()),
                 QByteArray("secret"));
    }
}

void ClipboardTest::aDecryptedResultIsSecretItsCiphertextIsNot()
{
    auto* panel = m_controller->encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pass"));
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    m_controller->sourceTextView()->setPlainText(plaintext);
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Encrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    const QString encrypted = vornik::panels::plainTextOf(m_controller->destinationTextView());
    QVERIFY2(encrypted.startsWith(QStringLiteral("Salted")), qPrintable(encrypted));
    copyAll(m_controller->destinationTextView(), QStringLiteral("keys"));
    QCOMPARE(formatsOnTheClipboard(), ordinaryFormats);

    m_controller->editMenu()->useResultAsSource();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), plaintext);
    copyAll(m_controller->destinationTextView(), QStringLiteral("keys"));
    QCOMPARE(formatsOnTheClipboard(), secretFormats);
}

void ClipboardTest::aPlaintextCopyIsClearedWhenItsTimeIsUp()
{
    // The default of a minute is checked before it is shortened, since no other test looks at it.
    QCOMPARE(m_controller->secretClipboard()->clearDelay(), 60s);
    m_controller->secretClipboard()->setClearDelay(200ms);
    QSignalSpy due(m_controller->secretClipboard(), &SecretClipboard::clearDue);
    m_controller->sourceTextView()->setPlainText(plaintext);
    copyAll(m_controller->sourceTextView(), QStringLiteral("keys"));
    // Shows that the copy did arrive; without this the empty clipboard below would prove nothing.
    QCOMPARE(clipboard()->text(), plaintext);

    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 5000);
    // clearDue carries the clipboard mode and whether the clipboard was cleared: true here, false
    // in whatReplacedTheCopyStays().
    QCOMPARE(due.first().at(0).value<QClipboard::Mode>(), QClipboard::Clipboard);
    QCOMPARE(due.first().at(1).toBool(), true);
    QCOMPARE(clipboard()->text(), QString());
    // The view keeps its text; only the copy is gone.
    QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), plaintext);
}

void ClipboardTest::whatReplacedTheCopyStays_data()
{
    QTest::addColumn<bool>("copyCiphertext");
    QTest::newRow("a copy of an encrypted text") << true;
    QTest::newRow("another program's text") << false;
}

void ClipboardTest::whatReplacedTheCopyStays()
{
    QFETCH(bool, copyCiphertext);
    m_controller->secretClipboard()->setClearDelay(200ms);
    QSignalSpy due(m_controller->secretClipboard(), &SecretClipboard::clearDue);
    m_controller->sourceTextView()->setPlainText(plaintext);
    copyAll(m_controller->sourceTextView(), QStringLiteral("keys"));
    QString replacement = QStringLiteral("a note of another program");
    if (copyCiphertext) {
        replacement = ciphertext;
        m_controller->destinationTextView()->setPlainText(ciphertext);
        copyAll(m_controller->destinationTextView(), QStringLiteral("keys"));
    } else {
        clipboard()->setText(replacement);
    }

    // The signal has to come first: until the delay is over the replacement would still be there
    // in any case.
    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 5000);
    QCOMPARE(due.first().at(1).toBool(), false);
    QCOMPARE(clipboard()->text(), replacement);
}

void ClipboardTest::theEndClearsOnlyPlaintext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("plaintext") << plaintext << true;
    QTest::newRow("ciphertext") << ciphertext << false;
}

void ClipboardTest::theEndClearsOnlyPlaintext()
{
    QFETCH(QString, text);
    QFETCH(bool, cleared);
    m_controller->sourceTextView()->setPlainText(text);
    copyAll(m_controller->sourceTextView(), QStringLiteral("menu"));
    QCOMPARE(clipboard()->text(), text);
    // Destroying the controller stands for the end of the application. The clipboard can still be
    // read afterwards, as the application object lives on.
    m_controller.reset();
    QCOMPARE(clipboard()->text(), cleared ? QString() : text);
}

void ClipboardTest::aCopyOfAShownPasswordOrASequenceIsSecret_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::newRow("shown password, Ctrl+C") << "password"
                                            << "copy" << QClipboard::Clipboard;
    QTest::newRow("shown password, Ctrl+X") << "password"
                                            << "cut" << QClipboard::Clipboard;
    QTest::newRow("shown password, selected") << "password"
                                              << "select" << QClipboard::Selection;
    QTest::newRow("starting number, Ctrl+C") << "start"
                                             << "copy" << QClipboard::Clipboard;
    QTest::newRow("value, selected") << "value"
                                     << "select" << QClipboard::Selection;
    QTest::newRow("sequence table, Ctrl+C") << "table"
                                            << "copy" << QClipboard::Clipboard;
}

void ClipboardTest::aCopyOfAShownPasswordOrASequenceIsSecret()
{
    QFETCH(QString, source);
    QFETCH(QString, how);
    QFETCH(QClipboard::Mode, mode);
    m_controller->secretClipboard()->setClearDelay(200ms);
    QSignalSpy due(m_controller->secretClipboard(), &SecretClipboard::clearDue);
    auto* passwordPanel = m_controller->encryptionByPasswordBox();
    auto* sequencePanel = m_controller->encryptionByNumericalSequenceBox();
    if (source != QLatin1String("password")) {
        m_controller->mainWindow()
            ->findChild<QRadioButton*>(QStringLiteral("byNumericalSequenceRadioButton"))
            ->click();
    }
    QWidget* widget = nullptr;
    QString secret;
    if (source == QLatin1String("password")) {
        secret = QStringLiteral("hunter2");
        passwordPanel->encryptionDecryptionPasswordField()->setText(secret);
        passwordPanel->findChild<QToolButton*>(QStringLiteral("showPasswordButton"))->click();
        widget = passwordPanel->encryptionDecryptionPasswordField();
    } else if (source == QLatin1String("table")) {
        secret = QStringLiteral("4711");
        sequencePanel->replaceNumericalSequence({{QStringLiteral("+"), secret}});
        QTableView* table = sequencePanel->mathematicalOperationTableView();
        table->setCurrentIndex(table->model()->index(0, 1));
        widget = table;
    } else {
        secret = QStringLiteral("4711");
        QLineEdit* field = source == QLatin1String("start")
                               ? sequencePanel->startingNumberTextField()
                               : sequencePanel->mathematicalOperationTextField();
        field->setText(secret);
        widget = field;
    }
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), 2000);
    if (how == QLatin1String("select")) {
        // A double click selects the word, which X11 makes the selection.
        QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(10, widget->height() / 2));
        // The word is the selection once the button is up.
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, widget->height() / 2));
    } else {
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->selectAll();
        QTest::keyClick(widget, how == QLatin1String("cut") ? Qt::Key_X : Qt::Key_C,
                        Qt::ControlModifier);
    }

    QCOMPARE(formatsOnTheClipboard(mode), secretFormats);
    QCOMPARE(clipboard()->text(mode), secret);
    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 5000);
    QCOMPARE(due.first().at(0).value<QClipboard::Mode>(), mode);
    QCOMPARE(due.first().at(1).toBool(), true);
    QCOMPARE(clipboard()->text(mode), QString());
}

// Hidden, the password cannot be copied at all: Qt's field refuses.
void ClipboardTest::aHiddenPasswordIsNotCopied()
{
    QLineEdit* field = m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField();
    field->setText(QStringLiteral("hunter2"));
    field->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 2000);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::mouseDClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
    QCOMPARE(clipboard()->text(QClipboard::Clipboard), QString());
    QCOMPARE(clipboard()->text(QClipboard::Selection), QString());
}

void ClipboardTest::aPasteSurvivesAnOwnerThatQuits_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::addColumn<bool>("quitBefore");
    for (const bool quitBefore : {false, true}) {
        const char* when = quitBefore ? "owner gone before" : "owner serves once";
        QTest::addRow("source view, Ctrl+V, %s", when)
            << "source" << QClipboard::Clipboard << quitBefore;
        QTest::addRow("source view, middle button, %s", when)
            << "source" << QClipboard::Selection << quitBefore;
        QTest::addRow("password field, Ctrl+V, %s", when)
            << "password" << QClipboard::Clipboard << quitBefore;
    }
}

// Another program owns the clipboard, serves one request, and quits; the
// data Qt holds for it then has no formats at all, which Qt 6.4's own
// insertion into a text view does not survive.
void ClipboardTest::aPasteSurvivesAnOwnerThatQuits()
{
    QFETCH(QString, target);
    QFETCH(QClipboard::Mode, mode);
    QFETCH(bool, quitBefore);
    // The owner: xclip on X11, wl-copy on Wayland, each serving one paste.
    const bool primary = mode == QClipboard::Selection;
    const bool wayland = window_test::onWayland();
    QStringList ownerArguments;
    QStringList readerArguments;
    if (wayland) {
        ownerArguments =
            QStringList{QStringLiteral("--foreground"), QStringLiteral("--paste-once")};
        readerArguments = QStringList{QStringLiteral("--no-newline")};
        if (primary) {
            ownerArguments << QStringLiteral("--primary");
            readerArguments << QStringLiteral("--primary");
        }
    } else {
        const QString selection = primary ? QStringLiteral("primary") : QStringLiteral("clipboard");
        ownerArguments = QStringList{QStringLiteral("-quiet"), QStringLiteral("-loops"),
                                     QStringLiteral("1"), QStringLiteral("-selection"), selection};
        readerArguments =
            QStringList{QStringLiteral("-o"), QStringLiteral("-selection"), selection};
    }
    QSignalSpy taken(clipboard(), &QClipboard::changed);
    QProcess owner;
    owner.start(wayland ? QStringLiteral("wl-copy") : QStringLiteral("xclip"), ownerArguments);
    QVERIFY2(owner.waitForStarted(),
             "xclip or wl-copy is missing (scripts/install-deps.sh installs them)");
    owner.write("pasted");
    owner.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), 5000);
    if (quitBefore) {
        // Its one request served elsewhere, the owner has gone.
        QProcess reader;
        reader.start(wayland ? QStringLiteral("wl-paste") : QStringLiteral("xclip"),
                     readerArguments);
        QVERIFY(reader.waitForFinished(5000));
        QCOMPARE(reader.readAllStandardOutput(), QByteArray("pasted"));
        QVERIFY(owner.waitForFinished(5000));
    }

    QWidget* field =
        target == QLatin1String("password")
            ? static_cast<QWidget*>(
                  m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField())
            : m_controller->sourceTextView();
    const auto fieldText = [&] {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        return vornik::panels::plainTextOf(static_cast<QPlainTextEdit*>(field));
    };
    field->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 2000);
    const auto paste = [&] {
        if (mode == QClipboard::Selection) {
            QWidget* area = static_cast<QPlainTextEdit*>(field)->viewport();
            QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(10, 10));
        } else {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
    };
    paste();
    QCOMPARE(fieldText(), quitBefore ? QString() : QStringLiteral("pasted"));
    if (!quitBefore)
        QVERIFY(owner.waitForFinished(5000));
    // The second paste finds no owner at all. (Qt's Wayland clipboard keeps
    // the text it was given, and may paste it again.)
    const QString before = fieldText();
    paste();
    if (wayland)
        QVERIFY(fieldText() == before || fieldText().size() == before.size() * 2);
    else
        QCOMPARE(fieldText(), before);
    QVERIFY(m_controller->mainWindow()->isVisible());
}

void ClipboardTest::aCopyIsClearedWhileAnotherProgramHasTheFocus_data()
{
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::addColumn<bool>("copiedMeanwhile");
    QTest::newRow("clipboard") << QClipboard::Clipboard << false;
    QTest::newRow("clipboard, another program's copy meanwhile") << QClipboard::Clipboard << true;
    QTest::newRow("selection") << QClipboard::Selection << false;
}

// A Wayland client that has not the focus cannot clear the clipboard
// itself: the copy must go all the same, and what another program copied
// meanwhile must stay.
// Copies the source view's plaintext as a user does, to the clipboard with
// Ctrl+C or to the selection by selecting its first line with the keys, and
// gives the focus to another program's window; the copy's text is returned.
QString ClipboardTest::copyAndLookElsewhere(QClipboard::Mode mode, QProcess& other)
{
    QPlainTextEdit* source = m_controller->sourceTextView();
    source->setPlainText(plaintext);
    source->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([source] { return source->hasFocus(); }, 2000))
        return QStringLiteral("(no focus)");
    QString copied = plaintext;
    if (mode == QClipboard::Clipboard) {
        source->selectAll();
        if (!pressKeys(source, Qt::ControlModifier, Qt::Key_C))
            return QStringLiteral("(no keys)");
    } else {
        source->moveCursor(QTextCursor::Start);
        if (!pressKeys(source, Qt::ShiftModifier, Qt::Key_End))
            return QStringLiteral("(no keys)");
        copied = QStringLiteral("Dear Anna,");
    }
    // The copy is this process's before anyone reads it: on GNOME a reader
    // takes the focus for a moment, and keys pressed meanwhile go astray.
    if (!QTest::qWaitFor(
            [&] {
                return vornik::panels::isSecretCopy(clipboard()->mimeData(mode)) &&
                       clipboard()->text(mode) == copied;
            },
            5000) ||
        !QTest::qWaitFor([&] { return readFromOutside(mode) == copied; }, 5000))
        return QStringLiteral("(not copied)");

    other.start(QStringLiteral(VORNIK_FOCUS_TAKER));
    QByteArray said;
    const bool elsewhere = other.waitForStarted() && QTest::qWaitFor(
                                                         [&] {
                                                             said += other.readAllStandardOutput();
                                                             return said.contains("active") &&
                                                                    !QApplication::activeWindow();
                                                         },
                                                         5000);
    return elsewhere ? copied : QStringLiteral("(the focus stayed)");
}

void ClipboardTest::aCopyIsClearedWhileAnotherProgramHasTheFocus()
{
    QFETCH(QClipboard::Mode, mode);
    QFETCH(bool, copiedMeanwhile);
    if (mode == QClipboard::Selection && !clipboard()->supportsSelection())
        QSKIP("No selection on this platform");
    // Long enough for the other program to come up and take the focus.
    m_controller->secretClipboard()->setClearDelay(5s);
    QSignalSpy due(m_controller->secretClipboard(), &SecretClipboard::clearDue);
    QProcess other;
    QCOMPARE(copyAndLookElsewhere(mode, other),
             mode == QClipboard::Clipboard ? plaintext : QStringLiteral("Dear Anna,"));
    const QString note = QStringLiteral("a note of another program");
    QProcess owner;
    if (copiedMeanwhile)
        QVERIFY(copyFromOutside(owner, mode, note));
    QVERIFY2(due.isEmpty(), "the delay ran out before the focus had gone");

    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 15000);
    QCOMPARE(due.first().at(0).value<QClipboard::Mode>(), mode);
    QCOMPARE(due.first().at(1).toBool(), !copiedMeanwhile);
    QCOMPARE(readFromOutside(mode), copiedMeanwhile ? note : QString());
    endProcess(owner);
    endProcess(other);
}

void ClipboardTest::wlCopyClearsOnlyTheMarkedCopy_data()
{
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::addColumn<bool>("copiedMeanwhile");
    QTest::newRow("clipboard") << QClipboard::Clipboard << false;
    QTest::newRow("clipboard, another program's copy meanwhile") << QClipboard::Clipboard << true;
    QTest::newRow("selection") << QClipboard::Selection << false;
    QTest::newRow("selection, another program's copy meanwhile") << QClipboard::Selection << true;
}

// sway lets a client clear its own copy without the focus, GNOME does not:
// the clearing through wl-copy, which holds on both, is checked on its own.
void ClipboardTest::wlCopyClearsOnlyTheMarkedCopy()
{
    QFETCH(QClipboard::Mode, mode);
    QFETCH(bool, copiedMeanwhile);
    if (!window_test::onWayland())
        QSKIP("wl-clipboard's tools work on Wayland only");
    QProcess other;
    QVERIFY(!copyAndLookElsewhere(mode, other).startsWith(QLatin1Char('(')));
    const QString note = QStringLiteral("a note of another program");
    QProcess owner;
    if (copiedMeanwhile)
        QVERIFY(copyFromOutside(owner, mode, note));

    WaylandClipboardClearer clearer;
    QVERIFY2(clearer.isAvailable(),
             "wl-clipboard is missing (scripts/install-deps.sh installs it)");
    QSignalSpy finished(&clearer, &WaylandClipboardClearer::finished);
    clearer.clear(mode);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    QCOMPARE(finished.first().at(0).value<QClipboard::Mode>(), mode);
    QCOMPARE(finished.first().at(1).toBool(), !copiedMeanwhile);
    QCOMPARE(readFromOutside(mode), copiedMeanwhile ? note : QString());
    endProcess(owner);
    endProcess(other);
}

// The window may be gone, and with it the focus, when the application ends.
void ClipboardTest::theEndClearsWhileAnotherProgramHasTheFocus()
{
    QProcess other;
    QCOMPARE(copyAndLookElsewhere(QClipboard::Clipboard, other), plaintext);
    m_controller.reset();
    QCOMPARE(readFromOutside(QClipboard::Clipboard), QString());
    endProcess(other);
}

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
