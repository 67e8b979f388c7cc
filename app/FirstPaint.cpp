/*
 * Hangs a one-shot event filter on a widget, as its child, to run a callback at the first paint.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace vornik::app {

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> action)
        : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed before the action runs, so a paint it sets off cannot run it again; deletion
            // waits, as this object is still executing.
            watched->removeEventFilter(this);
            deleteLater();
            m_action();
        }
        return false;
    }

private:
    const std::function<void()> m_action;
};

} // namespace

void whenFirstPainted(QWidget* widget, std::function<void()> action)
{
    new FirstPaintWatch(widget, std::move(action));
}

} // namespace vornik::app
