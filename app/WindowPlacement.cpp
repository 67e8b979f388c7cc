#include "app/WindowPlacement.h"

#include <algorithm>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vornik::app {

namespace {

// The window's contents at the size of the window, scrolling only below
// their minimum. QScrollArea's own resizing gives contents whose height
// depends on their width (a wrapped label, as in the file strip) their
// preferred height rather than the window's, and scrolls long before the
// contents run out of room.
class ContentsScrollArea : public QScrollArea
{
public:
    ContentsScrollArea() { setWidgetResizable(false); }

    void adopt(QWidget* contents)
    {
        setWidget(contents);
        contents->installEventFilter(this);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A part shown or hidden, or a text that needs other lines.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            QTimer::singleShot(0, this, [this] { fit(); });
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int minimumHeightAt(int width) const
    {
        const QWidget* contents = widget();
        const QLayout* layout = contents->layout();
        if (layout && layout->hasHeightForWidth())
            return layout->totalMinimumHeightForWidth(width);
        return contents->minimumSizeHint().height();
    }

    void fit()
    {
        QWidget* contents = widget();
        if (!contents)
            return;
        const QSize area = maximumViewportSize();
        const int minimumWidth = contents->minimumSizeHint().width();
        int width = std::max(area.width(), minimumWidth);
        if (minimumHeightAt(width) > area.height()) {
            // The vertical scroll bar takes its width from the contents.
            width = std::max(area.width() - verticalScrollBar()->sizeHint().width(), minimumWidth);
        }
        contents->resize(width, std::max(area.height(), minimumHeightAt(width)));
    }
};

} // namespace

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window), m_window(window) {}

void WindowPlacement::showPlaced(QWidget* window)
{
    showCentred(window, false);
}

void WindowPlacement::showCentred(QWidget* window, bool maximized)
{
    auto* placement = new WindowPlacement(window);
    // Without a window manager there is no frame, and this placement stands.
    placement->placeWith(QMargins());
    if (maximized) {
        // Placed for when it goes back to its normal size.
        window->showMaximized();
        return;
    }
    window->show();
    if (const QMargins frame = placement->knownFrame(); !frame.isNull())
        placement->placeWith(frame);
    else
        window->installEventFilter(placement);
}

bool WindowPlacement::showAsKept(QWidget* window, const Kept& kept)
{
    if (!kept.frame.isValid() || !kept.size.isValid())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool fits = std::any_of(screens.begin(), screens.end(), [&kept](const QScreen* screen) {
        return screen->availableGeometry().contains(kept.frame);
    });
    window->resize(kept.size);
    if (!fits) {
        // The place is gone (a screen removed or smaller, the frame reaching
        // past an edge): the size stays, bounded by the screen, and the
        // window comes up in the middle.
        showCentred(window, kept.maximized);
        return true;
    }
    // A window's position is that of its frame.
    window->move(kept.frame.topLeft());
    if (kept.maximized)
        window->showMaximized();
    else
        window->show();
    return true;
}

WindowPlacement::Kept WindowPlacement::keptOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect contents = window->geometry();
    if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return {frame, contents.size(), false};
    // The frame around the size the window goes back to.
    const QMargins margins(contents.left() - frame.left(), contents.top() - frame.top(),
                           frame.right() - contents.right(), frame.bottom() - contents.bottom());
    const QRect normal = window->normalGeometry();
    return {normal.marginsAdded(margins), normal.size(), true};
}

void WindowPlacement::scrollContentsWhenTooSmall(QMainWindow* window)
{
    QWidget* contents = window->takeCentralWidget();
    if (!contents)
        return;
    auto* scroller = new ContentsScrollArea;
    scroller->setObjectName(QStringLiteral("contentsScrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->adopt(contents);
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
