// Copies of plaintext carry the hint that keeps them out of clipboard
// managers' histories, offer nothing but plain text, and are cleared after
// a while and when the application ends; copies of encrypted texts are
// ordinary and stay. A paste survives whatever the clipboard's owner does.

#include "app/ApplicationController.h"
#include "app/EditMenu.h"
#include "app/SecretClipboard.h"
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
#include <QClipboard>
#include <QComboBox>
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
#include <QToolButton>

using namespace std::chrono_literals;
using vornik::app::ApplicationController;
using vornik::app::SecretClipboard;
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

QStringList formatsOnTheClipboard()
{
    const QMimeData* data = clipboard()->mimeData();
    QStringList formats = data ? data->formats() : QStringList();
    // Qt's Wayland clipboard offers the text under this name as well: the
    // same text, in UTF-8.
    formats.removeAll(QStringLiteral("text/plain;charset=utf-8"));
    return formats;
}

const QStringList secretFormats{QStringLiteral("text/plain"),
                                vornik::panels::passwordManagerHintFormat()};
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

private:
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

QPlainTextEdit* ClipboardTest::view(const QString& name) const
{
    return name == QLatin1String("source") ? m_controller->sourceTextView()
                                           : m_controller->destinationTextView();
}

void ClipboardTest::copyAll(QPlainTextEdit* view, const QString& how)
{
    view->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), 2000);
    view->selectAll();
    QMenu* edit = m_controller->editMenu()->menu();
    if (how == QLatin1String("menu")) {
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
    QCOMPARE(m_controller->secretClipboard()->clearDelay(), 60s);
    m_controller->secretClipboard()->setClearDelay(200ms);
    QSignalSpy due(m_controller->secretClipboard(), &SecretClipboard::clearDue);
    m_controller->sourceTextView()->setPlainText(plaintext);
    copyAll(m_controller->sourceTextView(), QStringLiteral("keys"));
    QCOMPARE(clipboard()->text(), plaintext);

    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 5000);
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

    const QMimeData* data = clipboard()->mimeData(mode);
    QVERIFY(data);
    QCOMPARE(data->formats(), secretFormats);
    QCOMPARE(data->text(), secret);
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
    const QString selection =
        mode == QClipboard::Selection ? QStringLiteral("primary") : QStringLiteral("clipboard");
    QSignalSpy taken(clipboard(), &QClipboard::changed);
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-loops"), QStringLiteral("1"),
                 QStringLiteral("-selection"), selection});
    QVERIFY2(owner.waitForStarted(), "xclip is missing (scripts/install-deps.sh installs it)");
    owner.write("pasted");
    owner.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), 5000);
    if (quitBefore) {
        // Its one request served elsewhere, the owner has gone.
        QProcess reader;
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), selection});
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
    // The second paste finds no owner at all.
    paste();
    QCOMPARE(fieldText(), quitBefore ? QString() : QStringLiteral("pasted"));
    QVERIFY(m_controller->mainWindow()->isVisible());
}

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
