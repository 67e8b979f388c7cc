#pragma once

#include "panels/DesktopNotifier.h"

#include <chrono>
#include <memory>
#include <QPointer>
#include <QString>

class QWidget;

namespace vornik::panels {

// Whether a run that has ended is announced on the desktop: only one that
// lasted at least the threshold, and only while the user is not at the
// window (or one of its dialogs). Someone looking at the window sees the
// outcome there.
class FinishedRunNotice
{
public:
    static constexpr std::chrono::seconds defaultThreshold{10};

    // The desktop's notifications unless setNotifier() says otherwise.
    explicit FinishedRunNotice(QWidget* window);
    ~FinishedRunNotice();

    void setNotifier(std::unique_ptr<DesktopNotifier> notifier);
    void setThreshold(std::chrono::milliseconds threshold) { m_threshold = threshold; }

    // Says whether it announced the run.
    bool runEnded(std::chrono::milliseconds lasted, const QString& summary, const QString& body,
                  NoticeUrgency urgency);
    bool windowIsLookedAt() const;

private:
    QPointer<QWidget> m_window;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::chrono::milliseconds m_threshold = defaultThreshold;
};

} // namespace vornik::panels
