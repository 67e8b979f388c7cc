#include "app/ApplicationController.h"
#include "panels/MessageSheets.h"
#include "panels/TextPipeline.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"

#include <memory>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using vornik::app::ApplicationController;
using vornik::cipher::PipelineFailure;
using vornik::cipher::PipelineResult;
using vornik::cipher::ToolPaths;
using vornik::panels::SheetTag;

namespace {

const QString testTools = QStringLiteral(VORNIK_TEST_TOOLS_DIR);
const QString earlierResult = QStringLiteral("the earlier destination text");

// Everything a sheet must leave as it was.
struct WindowState
{
    QString source;
    QString destination;
    QString password;
    int operation = -1;
    bool passwordPanelActive = false;
    QList<bool> sequencePanelEnabled;

    bool operator==(const WindowState&) const = default;
};

QPoint centreIn(const QWidget* window, const QWidget* widget)
{
    return widget->mapTo(window, widget->rect().center());
}

} // namespace

// The password panel in the real main window, with the real CRYPT.
class PasswordPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checksComeInTheirOrder_data();
    void checksComeInTheirOrder();
    void aSheetBlocksTheWindowUntilItsButtonEndsIt();
    void encryptsAndDecryptsThroughTheRealTool();
    void aRunWithoutResultLeavesTheDestinationAndSaysWhy_data();
    void aRunWithoutResultLeavesTheDestinationAndSaysWhy();
    void theShowButtonRevealsThePassword();

private:
    void build(const QString& toolsDirectory);
    void perform(const QString& password, const QString& source, const QString& operation);
    void dismiss(SheetTag tag);
    QDialog* sheet(SheetTag tag) const { return m_controller->messageSheets()->sheet(tag); }
    WindowState state() const;
    QList<bool> enabledStates() const;

    std::unique_ptr<ApplicationController> m_controller;
    vornik::panels::VNByPasswordBox* m_panel = nullptr;
};

void PasswordPanelTest::init()
{
    build(testTools);
}

void PasswordPanelTest::cleanup()
{
    m_controller.reset();
}

void PasswordPanelTest::build(const QString& toolsDirectory)
{
    m_controller = std::make_unique<ApplicationController>(ToolPaths::inDirectory(toolsDirectory));
    m_panel = m_controller->encryptionByPasswordBox();
    m_controller->applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->mainWindow()));
    m_controller->destinationTextView()->setPlainText(earlierResult);
}

// Types the password (ASCII only), sets the source text and the operation
// and presses the perform button.
void PasswordPanelTest::perform(const QString& password, const QString& source,
                                const QString& operation)
{
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    field->clear();
    QTest::keyClicks(field, password);
    m_controller->sourceTextView()->setPlainText(source);
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(operation));
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
}

void PasswordPanelTest::dismiss(SheetTag tag)
{
    QDialog* shown = sheet(tag);
    auto* button = shown->findChild<QPushButton*>(QStringLiteral("dismissButton"));
    QVERIFY(button);
    QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {}, centreIn(shown, button));
    QVERIFY(!shown->isVisible());
}

WindowState PasswordPanelTest::state() const
{
    return {vornik::panels::plainTextOf(m_controller->sourceTextView()),
            vornik::panels::plainTextOf(m_controller->destinationTextView()),
            m_panel->encryptionDecryptionPasswordField()->text(),
            m_panel->encryptionDecryptionPasswordPopUpButton()->currentIndex(),
            m_panel->performEncryptDecryptPasswordButton()->isEnabled(),
            enabledStates()};
}

QList<bool> PasswordPanelTest::enabledStates() const
{
    QList<bool> states;
    const auto widgets = m_controller->encryptionByNumericalSequenceBox()->findChildren<QWidget*>();
    for (const QWidget* widget : widgets)
        states << widget->isEnabled();
    return states;
}

void PasswordPanelTest::checksComeInTheirOrder_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("sheetTag"); // 0: no sheet, the tool runs

    const QString encrypt = QStringLiteral("Encrypt");
    const QString decrypt = QStringLiteral("Decrypt");
    QTest::newRow("no password, no text") << QString() << QString() << encrypt << 10;
    QTest::newRow("no password, encrypted text") << QString() << "Salted" << decrypt << 10;
    QTest::newRow("no text, encrypt") << "secret" << QString() << encrypt << 30;
    QTest::newRow("no text, decrypt") << "secret" << QString() << decrypt << 30;
    QTest::newRow("encrypt Salted") << "secret"
                                    << "Salted" << encrypt << 40;
    QTest::newRow("encrypt Saltedxyz") << "secret"
                                       << "Saltedxyz" << encrypt << 40;
    QTest::newRow("decrypt salted") << "secret"
                                    << "salted text" << decrypt << 50;
    QTest::newRow("decrypt SALTED") << "secret"
                                    << "SALTED text" << decrypt << 50;
    QTest::newRow("decrypt blank first") << "secret"
                                         << " Salted" << decrypt << 50;
    QTest::newRow("decrypt one character") << "secret"
                                           << "S" << decrypt << 50;
    QTest::newRow("decrypt five characters") << "secret"
                                             << "Salte" << decrypt << 50;
    QTest::newRow("encrypt salted") << "secret"
                                    << "salted" << encrypt << 0;
    QTest::newRow("encrypt SALTED") << "secret"
                                    << "SALTED" << encrypt << 0;
    QTest::newRow("encrypt one character") << "secret"
                                           << "S" << encrypt << 0;
    QTest::newRow("encrypt five characters") << "secret"
                                             << "Salte" << encrypt << 0;
    QTest::newRow("blanks only password") << "   "
                                          << "some text" << encrypt << 0;
}

void PasswordPanelTest::checksComeInTheirOrder()
{
    QFETCH(QString, password);
    QFETCH(QString, source);
    QFETCH(QString, operation);
    QFETCH(int, sheetTag);

    perform(password, source, operation);
    const QString destination = vornik::panels::plainTextOf(m_controller->destinationTextView());

    const QList<QDialog*> sheets = m_controller->mainWindow()->findChildren<QDialog*>();
    for (QDialog* each : sheets) {
        const bool expected = sheetTag != 0 && each == sheet(SheetTag(sheetTag));
        QVERIFY2(each->isVisible() == expected, qPrintable(each->objectName()));
    }
    if (sheetTag != 0) {
        QCOMPARE(destination, earlierResult);
        QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), source);
        dismiss(SheetTag(sheetTag));
    } else {
        QVERIFY2(destination.startsWith(QStringLiteral("Salted")), qPrintable(destination));
        QVERIFY(!destination.contains(earlierResult));
    }
}

void PasswordPanelTest::aSheetBlocksTheWindowUntilItsButtonEndsIt()
{
    QMainWindow* window = m_controller->mainWindow();
    QPushButton* performButton = m_panel->performEncryptDecryptPasswordButton();
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    m_controller->sourceTextView()->setPlainText(QStringLiteral("plain words"));
    QTest::mouseClick(performButton, Qt::LeftButton);
    QDialog* emptyPassword = sheet(SheetTag::EmptyPassword);
    QVERIFY(QTest::qWaitForWindowExposed(emptyPassword));
    QCOMPARE(QApplication::activeModalWidget(), emptyPassword);

    m_panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    const WindowState before = state();

    // A click on the window as a person makes it reaches nothing.
    QSignalSpy pressed(performButton, &QPushButton::clicked);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, performButton));
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());

    // Escape and the window's close request leave the sheet up.
    QTest::keyClick(emptyPassword->windowHandle(), Qt::Key_Escape);
    QVERIFY(emptyPassword->isVisible());
    QVERIFY(!emptyPassword->close());
    QVERIFY(emptyPassword->isVisible());

    dismiss(SheetTag::EmptyPassword);
    QCOMPARE(state(), before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The window takes clicks again.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, performButton));
    QCOMPARE(pressed.count(), 1);
    QVERIFY(sheet(SheetTag::NotEncrypted)->isVisible());
    dismiss(SheetTag::NotEncrypted);
    QCOMPARE(state(), before);
}

void PasswordPanelTest::encryptsAndDecryptsThroughTheRealTool()
{
    // Blanks and a quote in the password are passed on as typed.
    const QString password = QStringLiteral(" pass \"word\" ");
    const QString plainText =
        QStringLiteral("First line, caf\u00e9 \u20ac 5\n\tSecond line\u00a0with a no-break space\n"
                       "\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c \U0001F600\n");
    m_controller->sourceTextView()->setPlainText(plainText);
    m_panel->encryptionDecryptionPasswordField()->setText(password);
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Encrypt")));
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);

    const QString encrypted = vornik::panels::plainTextOf(m_controller->destinationTextView());
    QVERIFY2(encrypted.startsWith(QStringLiteral("Salted")), qPrintable(encrypted));
    QVERIFY(!encrypted.contains(earlierResult));
    QVERIFY(!encrypted.contains(QStringLiteral("Second line")));
    QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), plainText);

    // Decrypting, started with Return in the field, gives the text back whole.
    m_controller->sourceTextView()->setPlainText(encrypted);
    m_controller->destinationTextView()->setPlainText(earlierResult);
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::keyClick(m_panel->encryptionDecryptionPasswordField(), Qt::Key_Return);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), plainText);

    // While the other method is chosen, Return in the field does nothing.
    m_controller->destinationTextView()->setPlainText(earlierResult);
    m_panel->setEncryptionMethodByNumericalSequence();
    QTest::keyClick(m_panel->encryptionDecryptionPasswordField(), Qt::Key_Return);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
}

void PasswordPanelTest::aRunWithoutResultLeavesTheDestinationAndSaysWhy_data()
{
    QTest::addColumn<QString>("toolsDirectory"); // empty: the test build
    QTest::addColumn<QString>("encryptWith");    // empty: the source is used as it is
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("failure");

    QTest::newRow("wrong password") << QString() << "right"
                                    << "a secret text"
                                    << "Decrypt"
                                    << "wrong" << int(PipelineFailure::WrongPasswordOrDamaged);
    QTest::newRow("password trimmed") << QString() << " right "
                                      << "a secret text"
                                      << "Decrypt"
                                      << "right" << int(PipelineFailure::WrongPasswordOrDamaged);
    QTest::newRow("tool missing") << "/nonexistent/vornik-tools" << QString() << "some text"
                                  << "Encrypt"
                                  << "pw" << int(PipelineFailure::ToolNotStartable);
}

void PasswordPanelTest::aRunWithoutResultLeavesTheDestinationAndSaysWhy()
{
    QFETCH(QString, toolsDirectory);
    QFETCH(QString, encryptWith);
    QFETCH(QString, source);
    QFETCH(QString, operation);
    QFETCH(QString, password);
    QFETCH(int, failure);

    if (!toolsDirectory.isEmpty()) {
        m_controller.reset();
        build(toolsDirectory);
    }
    if (!encryptWith.isEmpty()) {
        perform(encryptWith, source, QStringLiteral("Encrypt"));
        source = vornik::panels::plainTextOf(m_controller->destinationTextView());
        QVERIFY(source.startsWith(QStringLiteral("Salted")));
        m_controller->destinationTextView()->setPlainText(earlierResult);
    }

    perform(password, source, operation);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), source);

    QDialog* failureSheet = sheet(SheetTag::Failure);
    QVERIFY(failureSheet->isVisible());
    const QString reason = failureSheet->findChild<QLabel*>(QStringLiteral("reasonLabel"))->text();
    QVERIFY(!reason.isEmpty());
    if (failure != int(PipelineFailure::ToolNotStartable)) {
        PipelineResult expected;
        expected.failure = PipelineFailure(failure);
        QCOMPARE(reason, expected.failureMessage());
    }
    dismiss(SheetTag::Failure);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
}

void PasswordPanelTest::theShowButtonRevealsThePassword()
{
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    auto* show = m_panel->findChild<QAbstractButton*>(QStringLiteral("showPasswordButton"));
    QVERIFY(show);
    QVERIFY(!show->accessibleName().isEmpty());
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(field->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
}

QTEST_MAIN(PasswordPanelTest)
#include "tst_password_panel.moc"
