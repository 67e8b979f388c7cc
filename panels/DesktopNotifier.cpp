#include "panels/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QVariantMap>

namespace vornik::panels {

SessionBusNotifier::SessionBusNotifier(QString applicationId)
    : m_applicationId(std::move(applicationId))
{
}

QDBusMessage SessionBusNotifier::message(const QString& summary, const QString& body,
                                         NoticeUrgency urgency) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The urgency hint is a byte: 1 normal, 2 critical (which servers keep
    // on screen until it is dismissed).
    const uchar level = urgency == NoticeUrgency::Critical ? 2 : 1;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_applicationId},
                            {QStringLiteral("urgency"), QVariant::fromValue(level)}};
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
    // expire_timeout): a new notice that the server keeps as long as it likes.
    call << QCoreApplication::applicationName() << uint(0) << m_applicationId << summary << body
         << QStringList() << hints << int(-1);
    return call;
}

void SessionBusNotifier::notify(const QString& summary, const QString& body, NoticeUrgency urgency)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // No reply is awaited: a missing service costs nothing but an error reply.
    bus.send(message(summary, body, urgency));
}

} // namespace vornik::panels
