#pragma once

#include "cipher/CipherDirection.h"

#include <functional>
#include <optional>
#include <QByteArrayList>
#include <QObject>
#include <QVariantMap>

namespace vornik::app {

// What one start of the program asks the window for: the files named on
// its command line, absolute, as the file system holds their names, and the
// direction asked for (none: the names decide).
struct LaunchFiles
{
    QByteArrayList paths;
    std::optional<cipher::CipherDirection> direction;
};

// One window per session. The first start owns the name org.vornik.Vornik
// on the session bus and serves /org/vornik/Vornik: org.freedesktop.Application
// (Activate, Open, ActivateAction; what a desktop calls for a DBusActivatable
// entry) and org.vornik.Vornik.Launch (OfferFiles: the files of a later
// start, with their direction and names as bytes). A later start hands its
// files over and ends; the window takes them and comes to the front, with the
// activation token (Wayland) or startup id (X11) of that start. Without a
// session bus, or when the window does not answer, every start has a window
// of its own.
class SingleWindow : public QObject
{
    Q_OBJECT

public:
    SingleWindow();
    ~SingleWindow() override;

    // Tries to become the session's window. Gives true when another start
    // owns the name and has taken the files: this process is to end. Gives
    // false when this start has the window: the files are its own.
    [[nodiscard]] bool handOverToRunningWindow(const LaunchFiles& files);

    // Where the files of later starts go, and how the window is raised for
    // them (with the platform data of the start, its activation token or
    // startup id). Requests that came before are passed on now.
    void setReceiver(std::function<void(const LaunchFiles& files)> receiver,
                     std::function<void(const QVariantMap& platformData)> raiser);

    // Called over the bus.
    void offer(const LaunchFiles& files, const QVariantMap& platformData);

private:
    std::function<void(const LaunchFiles&)> m_receiver;
    std::function<void(const QVariantMap&)> m_raiser;
    QList<std::pair<LaunchFiles, QVariantMap>> m_waiting;
    bool m_owner = false;
};

// The platform data a start passes on to raise the window: its
// XDG_ACTIVATION_TOKEN as "activation-token", its DESKTOP_STARTUP_ID as
// "desktop-startup-id", as org.freedesktop.Application names them.
[[nodiscard]] QVariantMap platformDataOfThisStart();

// Brings the window to the front for a start with that platform data.
void raiseForStart(QWidget* window, const QVariantMap& platformData);

} // namespace vornik::app
