// Copies of plaintext carry the hint that keeps them out of clipboard
// managers' histories, offer nothing but plain text, and are cleared after
// a while and when the application ends; copies of encrypted texts are
// ordinary and stay.

#include "app/ApplicationController.h"
#include "app/EditMenu.h"
#include "app/SecretClipboard.h"
#include "panels/PlainTextView.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"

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
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using vornik::app::ApplicationController;
using vornik::app::SecretClipboard;
using vornik::cipher::ToolPaths;
using vornik::panels::PlainTextView;

namespace {

const QString plaintext =
    QStringLiteral("Dear Anna,\nthe key is under the mat\u00a0\u20ac 5.\n\u041f\u0440\u0438");
const QString ciphertext =
    QStringLiteral("Salted_1\nU2FsdGVkX19hYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3\n");

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

QStringList formatsOnTheClipboard()
{
    const QMimeData* data = clipboard()->mimeData();
    return data ? data->formats() : QStringList();
}

const QStringList secretFormats{QStringLiteral("text/plain"),
                                PlainTextView::passwordManagerHintFormat()};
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

private:
    QPlainTextEdit* view(const QString& name) const;
    // Selects a view's whole text and copies it as the user does.
    void copyAll(QPlainTextEdit* view, const QString& how);

    std::unique_ptr<ApplicationController> m_controller;
};

void ClipboardTest::init()
{
    clipboard()->clear();
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->mainWindow()));
}

void ClipboardTest::cleanup()
{
    m_controller.reset();
    clipboard()->clear();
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
        QCOMPARE(clipboard()->mimeData()->data(PlainTextView::passwordManagerHintFormat()),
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

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
