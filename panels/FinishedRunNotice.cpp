#include "panels/FinishedRunNotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace vornik::panels {

FinishedRunNotice::FinishedRunNotice(QWidget* window)
    : m_window(window),
      m_notifier(std::make_unique<SessionBusNotifier>(QGuiApplication::desktopFileName()))
{
}

FinishedRunNotice::~FinishedRunNotice() = default;

void FinishedRunNotice::setNotifier(std::unique_ptr<DesktopNotifier> notifier)
{
    m_notifier = std::move(notifier);
}

bool FinishedRunNotice::runEnded(std::chrono::milliseconds lasted, const QString& summary,
                                 const QString& body, NoticeUrgency urgency)
{
    if (lasted < m_threshold || !m_notifier || windowIsLookedAt())
        return false;
    m_notifier->notify(summary, body, urgency);
    return true;
}

bool FinishedRunNotice::windowIsLookedAt() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // For an instant after the progress dialog has gone, before the window
    // manager gives the window the focus back, no window is active.
    const QWidget* active = QApplication::activeWindow();
    return !active || !m_window || active == m_window || m_window->isAncestorOf(active);
}

} // namespace vornik::panels
