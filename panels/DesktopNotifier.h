#pragma once

#include <QDBusMessage>
#include <QString>

namespace vornik::panels {

// How pressing a notice is: a critical one stays until the user has seen it.
enum class NoticeUrgency
{
    Normal,
    Critical
};

// Tells the user something outside the window, for when it is not looked at.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString& summary, const QString& body, NoticeUrgency urgency) = 0;
};

// A desktop notification through org.freedesktop.Notifications on the session
// bus, sent without waiting for an answer. Without a session bus, or without
// a notification service on it, nothing happens and nothing is said.
class SessionBusNotifier : public DesktopNotifier
{
public:
    // applicationId: the desktop entry's name less ".desktop", which is also
    // the icon's.
    explicit SessionBusNotifier(QString applicationId);

    void notify(const QString& summary, const QString& body, NoticeUrgency urgency) override;

    QDBusMessage message(const QString& summary, const QString& body, NoticeUrgency urgency) const;

private:
    QString m_applicationId;
};

} // namespace vornik::panels
