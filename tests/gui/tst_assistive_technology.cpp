// What a screen reader, or any other program on the accessibility bus,
// learns of the window over AT-SPI: the listener here is such a program, on
// a real bus with the real registry (tests/support/run-with-accessibility-
// bus.sh), and hears what Qt's bridge sends. A hidden password reaches it as
// masks only, one for each character; a shown one as it is shown.

#include "app/ApplicationController.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"

#include <memory>
#include <QAccessible>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;

namespace {

struct TextChange
{
    QString kind; // "insert" or "delete"
    int position = 0;
    int length = 0;
    QString text;
    QString path;
};

// A client of the accessibility bus that asks the registry for text
// changes and records every one it hears, as a screen reader does.
class TextChangeListener : public QObject
{
    Q_OBJECT

public:
    TextChangeListener()
        : m_bus(QDBusConnection::connectToBus(
              QString::fromLocal8Bit(qgetenv("VORNIK_ACCESSIBILITY_BUS_ADDRESS")),
              QStringLiteral("listener")))
    {
    }
    ~TextChangeListener() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }

    bool listen()
    {
        if (!m_bus.isConnected())
            return false;
        if (!m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                           QStringLiteral("TextChanged"), this, SLOT(heard(QDBusMessage))))
            return false;
        QDBusMessage registration = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration << QStringLiteral("object:text-changed") << QStringList() << QString();
        const QDBusMessage reply = m_bus.call(registration);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    QDBusConnection& bus() { return m_bus; }
    // The unique name of the application that sent the last change.
    QString application() const { return m_application; }
    QList<TextChange> changes;

private slots:
    void heard(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 4)
            return;
        TextChange change;
        change.kind = arguments.at(0).toString();
        change.position = arguments.at(1).toInt();
        change.length = arguments.at(2).toInt();
        change.text = qvariant_cast<QDBusVariant>(arguments.at(3)).variant().toString();
        change.path = message.path();
        m_application = message.service();
        changes << change;
    }

private:
    QDBusConnection m_bus;
    QString m_application;
};

// What a desktop's bus launcher answers on the session bus: where the
// accessibility bus is. Qt asks it once it sees the name.
class AccessibilityBusName : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    bool publish()
    {
        QDBusConnection session =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("launcher"));
        return session.registerObject(QStringLiteral("/org/a11y/bus"), this,
                                      QDBusConnection::ExportScriptableSlots) &&
               session.registerService(QStringLiteral("org.a11y.Bus"));
    }
    ~AccessibilityBusName() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("launcher"));
    }

public slots:
    Q_SCRIPTABLE QString GetAddress() const
    {
        return QString::fromLocal8Bit(qgetenv("VORNIK_ACCESSIBILITY_BUS_ADDRESS"));
    }
};

QString pathOf(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return QStringLiteral("/org/a11y/atspi/accessible/") +
           QString::number(QAccessible::uniqueId(accessible));
}

} // namespace

class AssistiveTechnologyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aHiddenPasswordReachesTheBusAsMasks();
    void theFieldReadsAsItsNameAndMasks();
    void theSequenceTableReadsRightAsItGrows();

private:
    // What the listener heard from the field since the last call.
    QList<TextChange> heardFrom(QObject* field);
    QVariant property(QObject* object, const QString& interface, const QString& name);
    // The application answers from this thread: the call waits in the event loop.
    QDBusMessage callApplication(const QDBusMessage& call);

    AccessibilityBusName m_busName;
    TextChangeListener m_listener;
    std::unique_ptr<ApplicationController> m_controller;
    QLineEdit* m_field = nullptr;
    QToolButton* m_show = nullptr;
};

void AssistiveTechnologyTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("VORNIK_ACCESSIBILITY_BUS_ADDRESS"),
             "run through tests/support/run-with-accessibility-bus.sh");
    QVERIFY(m_listener.listen());
    QVERIFY(m_busName.publish());
}

void AssistiveTechnologyTest::init()
{
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->mainWindow()));
    m_field = m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField();
    m_show = m_controller->encryptionByPasswordBox()->findChild<QToolButton*>(
        QStringLiteral("showPasswordButton"));
    QVERIFY(m_show);

    // The bridge learns of the listener through the registry: typing into a
    // field that shows its text is heard once it has.
    QLineEdit* probe = m_controller->encryptionByNumericalSequenceBox()->startingNumberTextField();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            probe->insert(QStringLiteral("1"));
            QTest::qWait(50);
            return !heardFrom(probe).isEmpty();
        }(),
        10000);
    m_field->activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(m_field->hasFocus(), 2000);
    m_listener.changes.clear();
}

void AssistiveTechnologyTest::cleanup()
{
    m_controller.reset();
    m_listener.changes.clear();
}

QList<TextChange> AssistiveTechnologyTest::heardFrom(QObject* field)
{
    // A change is heard once its signal has come round over the bus.
    QTest::qWait(100);
    const QString path = pathOf(field);
    QList<TextChange> heard;
    for (const TextChange& change : std::as_const(m_listener.changes)) {
        if (change.path == path)
            heard << change;
    }
    m_listener.changes.clear();
    return heard;
}

QDBusMessage AssistiveTechnologyTest::callApplication(const QDBusMessage& call)
{
    QDBusPendingCall pending = m_listener.bus().asyncCall(call);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
        return {};
    return pending.reply();
}

QVariant AssistiveTechnologyTest::property(QObject* object, const QString& interface,
                                           const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        m_listener.application(), pathOf(object), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = callApplication(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

// Typing, deleting, replacing the whole text: every change of the hidden
// password is heard as masks of its length, never as its characters.
void AssistiveTechnologyTest::aHiddenPasswordReachesTheBusAsMasks()
{
    const QString password = QStringLiteral("hunter2");
    const auto masks = [&](const QList<TextChange>& heard) {
        for (const TextChange& change : heard) {
            const QChar first = change.text.isEmpty() ? QChar() : change.text.at(0);
            if (change.text.isEmpty() || change.text != QString(change.length, first) ||
                password.contains(first))
                return false;
        }
        return true;
    };
    QTest::keyClicks(m_field, password);
    QList<TextChange> heard = heardFrom(m_field);
    QCOMPARE(heard.size(), password.size());
    QVERIFY(masks(heard));
    QCOMPARE(heard.last().kind, QStringLiteral("insert"));
    QCOMPARE(heard.last().position, password.size() - 1);
    const QChar mask = heard.last().text.at(0);

    QTest::keyClick(m_field, Qt::Key_Backspace);
    heard = heardFrom(m_field);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().kind, QStringLiteral("delete"));
    QCOMPARE(heard.first().text, QString(mask));

    m_field->setText(QStringLiteral("another"));
    heard = heardFrom(m_field);
    QVERIFY(!heard.isEmpty());
    QVERIFY(masks(heard));
    m_field->selectAll();
    QTest::keyClick(m_field, Qt::Key_Delete);
    heard = heardFrom(m_field);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().text, QString(7, mask));

    // Shown, the password is heard as it is shown; hidden again, as masks.
    QTest::mouseClick(m_show, Qt::LeftButton);
    m_field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(m_field, QStringLiteral("ab"));
    heard = heardFrom(m_field);
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.last().text, QStringLiteral("b"));
    QTest::mouseClick(m_show, Qt::LeftButton);
    m_field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(m_field, QStringLiteral("cd"));
    heard = heardFrom(m_field);
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.last().text, QString(mask));
}

// A screen reader still finds the field by its name and reads how many
// characters it holds, as the masks the field shows.
void AssistiveTechnologyTest::theFieldReadsAsItsNameAndMasks()
{
    QTest::keyClicks(m_field, QStringLiteral("hunter2"));
    heardFrom(m_field);
    QCOMPARE(property(m_field, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"))
                 .toString(),
             QStringLiteral("Password"));
    QDBusMessage getText = QDBusMessage::createMethodCall(m_listener.application(), pathOf(m_field),
                                                          QStringLiteral("org.a11y.atspi.Text"),
                                                          QStringLiteral("GetText"));
    const int count =
        property(m_field, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CharacterCount"))
            .toInt();
    QCOMPARE(count, 7);
    getText << 0 << count;
    const QDBusMessage reply = callApplication(getText);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString read = reply.arguments().value(0).toString();
    QCOMPARE(read.size(), 7);
    QVERIFY2(!read.contains(QLatin1Char('h')), qPrintable(read));
    QCOMPARE(read, QString(7, read.at(0)));

    // The Show toggle is named by what it shows, whichever it shows.
    QCOMPARE(property(m_show, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"))
                 .toString(),
             QStringLiteral("Show"));
    QTest::mouseClick(m_show, Qt::LeftButton);
    QCOMPARE(property(m_show, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"))
                 .toString(),
             QStringLiteral("Hide"));
}

// While a screen reader listens, every change of Qt's accessibility goes
// through the handler that masks the password: the table's cells still
// follow their rows as entries are inserted and removed.
void AssistiveTechnologyTest::theSequenceTableReadsRightAsItGrows()
{
    auto* panel = m_controller->encryptionByNumericalSequenceBox();
    QTest::mouseClick(m_controller->mainWindow()->findChild<QRadioButton*>(
                          QStringLiteral("byNumericalSequenceRadioButton")),
                      Qt::LeftButton);
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(panel->mathematicalOperationTableView());
    QVERIFY(table && table->tableInterface());
    auto* popUp = panel->findChild<QComboBox*>(QStringLiteral("mathematicalOperationPopUpButton"));
    QVERIFY(popUp);
    const QStringList names{"Add by", "Subtract by", "Multiply by"};
    for (int row = 0; row < names.size(); ++row) {
        popUp->setCurrentIndex(row);
        panel->mathematicalOperationTextField()->setText(QString::number(row + 1));
        QTest::mouseClick(panel->insertMathematicalOperationButton(), Qt::LeftButton);
        // Each cell asked for as it comes, so that the table keeps them.
        for (int above = 0; above <= row; ++above) {
            QCOMPARE(table->tableInterface()->cellAt(above, 0)->text(QAccessible::Name),
                     names.at(above));
            QCOMPARE(table->tableInterface()->cellAt(above, 1)->text(QAccessible::Name),
                     QString::number(above + 1));
        }
    }
    QCOMPARE(table->tableInterface()->rowCount(), 3);

    // The rows below a removed one move up, once.
    QTableView* view = panel->mathematicalOperationTableView();
    view->selectRow(0);
    QTest::mouseClick(panel->removeMathematicalOperationButton(), Qt::LeftButton);
    QCOMPARE(table->tableInterface()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(table->tableInterface()->cellAt(row, 0)->text(QAccessible::Name),
                 names.at(row + 1));
        QCOMPARE(table->tableInterface()->cellAt(row, 1)->text(QAccessible::Name),
                 QString::number(row + 2));
    }
}

QTEST_MAIN(AssistiveTechnologyTest)
#include "tst_assistive_technology.moc"
