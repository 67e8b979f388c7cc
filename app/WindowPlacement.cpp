#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace vornik::app {

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window), m_window(window) {}

void WindowPlacement::showPlaced(QWidget* window)
{
    auto* placement = new WindowPlacement(window);
    // Without a window manager there is no frame, and this placement stands.
    placement->placeWith(QMargins());
    window->show();
    if (const QMargins frame = placement->knownFrame(); !frame.isNull())
        placement->placeWith(frame);
    else
        window->installEventFilter(placement);
}

void WindowPlacement::scrollContentsWhenTooSmall(QMainWindow* window)
{
    QWidget* contents = window->takeCentralWidget();
    if (!contents)
        return;
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("contentsScrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(contents);
    window->setCentralWidget(scroller);
}

QMargins WindowPlacement::knownFrame() const
{
    const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

void WindowPlacement::placeWith(const QMargins& frame)
{
    QWidget* window = m_window;
    if (!window || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_frameUsed = frame;
    const QRect available = screen->availableGeometry();
    window->resize(window->size().boundedTo(available.size().shrunkBy(frame)));
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                             window->size().grownBy(frame), available);
    // A window's position is that of its frame.
    window->move(placed.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate: {
            // The window manager has framed the window: place it once more
            // with the real frame and stop watching; a user's later moves
            // are theirs.
            const QMargins frame = knownFrame();
            if (!frame.isNull()) {
                m_window->removeEventFilter(this);
                if (frame != m_frameUsed)
                    placeWith(frame);
            }
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::app
