#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QMainWindow;
class QWidget;

namespace vornik::app {

// Places a main window in the middle of its screen's available area (the
// screen less panels and docks) and keeps it, frame included, inside that
// area: a window larger than the area is made smaller. A window manager adds
// its frame only after the window is shown, so the window is placed without
// one first and placed again once the real frame is known.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Where a window was: its frame on the screen, the size of its contents,
    // and whether it filled the screen (frame and size are then those it
    // goes back to).
    struct Kept
    {
        QRect frame;
        QSize size;
        bool maximized = false;
    };

    // Shows the window placed; the placement object lives with the window.
    static void showPlaced(QWidget* window);

    // Shows the window as it was kept: its size and whether it was
    // maximised, and its place too when the kept frame lies wholly within
    // the available area of one of the present screens; otherwise (a screen
    // gone or smaller, a frame reaching past an edge) the size, bounded by
    // the screen, in the middle of the screen. Gives false and shows nothing
    // when nothing valid was kept.
    [[nodiscard]] static bool showAsKept(QWidget* window, const Kept& kept);
    // Where a shown window is now.
    static Kept keptOf(const QWidget* window);

    // Puts the window's contents in a scroll area, so that on a screen
    // smaller than the contents need (a small screen at a large scale) the
    // window still fits and its contents scroll; otherwise nothing shows.
    static void scrollContentsWhenTooSmall(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowPlacement(QWidget* window);

    static void showCentred(QWidget* window, bool maximized);

    void placeWith(const QMargins& frame);
    QMargins knownFrame() const;

    QPointer<QWidget> m_window;
    QMargins m_frameUsed;
};

} // namespace vornik::app
