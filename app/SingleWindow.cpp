#include "app/SingleWindow.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace vornik::app {

namespace {

const QString serviceName = QStringLiteral(VORNIK_APPLICATION_ID);
const QString objectPath = QStringLiteral("/org/vornik/Vornik");
const QString launchInterface = QStringLiteral("org.vornik.Vornik.Launch");
// A hand-over waits this long for the window to answer; a window that
// hangs longer is left alone and this start opens its own.
constexpr int handOverTimeoutMs = 10000;

QString directionName(std::optional<cipher::CipherDirection> direction)
{
    if (!direction)
        return {};
    return *direction == cipher::CipherDirection::Encrypt ? QStringLiteral("encrypt")
                                                          : QStringLiteral("decrypt");
}

std::optional<cipher::CipherDirection> directionOf(const QString& name)
{
    if (name == QStringLiteral("encrypt"))
        return cipher::CipherDirection::Encrypt;
    if (name == QStringLiteral("decrypt"))
        return cipher::CipherDirection::Decrypt;
    return std::nullopt;
}

} // namespace

// org.freedesktop.Application, as a desktop calls it for an entry with
// DBusActivatable=true.
class FreedesktopApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit FreedesktopApplicationAdaptor(SingleWindow* window)
        : QDBusAbstractAdaptor(window), m_window(window)
    {
    }

public slots:
    void Activate(const QVariantMap& platformData) { m_window->offer({}, platformData); }

    // File URIs; anything that is not a local file is left out.
    void Open(const QStringList& uris, const QVariantMap& platformData)
    {
        LaunchFiles files;
        for (const QString& uri : uris) {
            const QUrl url(uri);
            if (url.isLocalFile())
                files.paths << QFile::encodeName(url.toLocalFile());
        }
        m_window->offer(files, platformData);
    }

    // The entry has no actions: the window comes to the front.
    void ActivateAction(const QString& /*name*/, const QVariantList& /*parameter*/,
                        const QVariantMap& platformData)
    {
        m_window->offer({}, platformData);
    }

private:
    SingleWindow* m_window;
};

// The files of a later start, with their names as bytes.
class LaunchAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.Vornik.Launch")

public:
    explicit LaunchAdaptor(SingleWindow* window) : QDBusAbstractAdaptor(window), m_window(window) {}

public slots:
    // direction: "encrypt", "decrypt", or empty when the names decide.
    void OfferFiles(const QByteArrayList& paths, const QString& direction,
                    const QVariantMap& platformData)
    {
        m_window->offer({paths, directionOf(direction)}, platformData);
    }

private:
    SingleWindow* m_window;
};

SingleWindow::SingleWindow()
{
    qDBusRegisterMetaType<QByteArrayList>();
    new FreedesktopApplicationAdaptor(this);
    new LaunchAdaptor(this);
}

SingleWindow::~SingleWindow()
{
    if (!m_owner)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(serviceName);
}

bool SingleWindow::handOverToRunningWindow(const LaunchFiles& files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // The object first, so that a start that finds the name finds it served.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registered =
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owner = true;
        return false;
    }
    bus.unregisterObject(objectPath);
    if (!registered.isValid())
        return false;

    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, launchInterface,
                                                       QStringLiteral("OfferFiles"));
    call << QVariant::fromValue(files.paths) << directionName(files.direction)
         << platformDataOfThisStart();
    const QDBusMessage reply = bus.call(call, QDBus::Block, handOverTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleWindow::setReceiver(std::function<void(const LaunchFiles&)> receiver,
                               std::function<void(const QVariantMap&)> raiser)
{
    m_receiver = std::move(receiver);
    m_raiser = std::move(raiser);
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& [files, platformData] : waiting)
        offer(files, platformData);
}

void SingleWindow::offer(const LaunchFiles& files, const QVariantMap& platformData)
{
    if (!m_receiver) {
        m_waiting.append({files, platformData});
        return;
    }
    if (!files.paths.isEmpty())
        m_receiver(files);
    if (m_raiser)
        m_raiser(platformData);
}

QVariantMap platformDataOfThisStart()
{
    QVariantMap data;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), id);
    return data;
}

void raiseForStart(QWidget* window, const QVariantMap& platformData)
{
    // Qt's Wayland platform activates a window with the token it finds here,
    // which lets the compositor give it the focus.
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vornik::app

#include "SingleWindow.moc"
