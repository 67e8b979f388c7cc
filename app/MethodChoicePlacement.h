#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QSpacerItem;
class QWidget;

namespace vornik::app {

// Keeps the window's controls in view and gives the two texts the room.
//
// Side by side, the method choice (the icon above the two radio buttons),
// the password panel and the sequence panel need more than half of a laptop
// screen (640 px); below the width they need, the method choice goes above
// the two panels, the icon beside the buttons, and comes back beside them
// once there is room again.
//
// Where the window is too low for the panels above the texts to leave the
// texts a few lines (a small screen, or a large scale factor: 1280×800 at
// twice the size), the texts go beside the panel instead, one above the
// other, under the method choice; only the chosen method's panel is shown
// then, since the other one is not in use, and the icon goes. A strip above
// the rows (the file on offer) goes under the panel then, compact, where the
// panel leaves room, and back above the rows with them.
class MethodChoicePlacement : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        // What gives the contents their size (the window's central widget).
        QWidget* area = nullptr;
        // Holds methodRow and textRow; methodRow, the panels' row, has
        // choiceColumn first, ended by spacer.
        QBoxLayout* centralLayout = nullptr;
        QBoxLayout* methodRow = nullptr;
        QBoxLayout* choiceColumn = nullptr;
        QSpacerItem* spacer = nullptr;
        QWidget* icon = nullptr;
        // The source and the destination text, side by side.
        QBoxLayout* textRow = nullptr;
        // The choice's buttons and the panel that each one chooses.
        QButtonGroup* choice = nullptr;
        QList<QPair<QAbstractButton*, QWidget*>> panels;
    };

    // The placement lives with parts.area.
    static void install(const Parts& parts);

    // Whether the method choice is above the panels now.
    [[nodiscard]] bool isAbove() const { return m_above; }
    // Whether the texts stand beside the panel now.
    [[nodiscard]] bool textsBeside() const { return m_textsBeside; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MethodChoicePlacement(const Parts& parts);

    // The width the row needs with the choice beside the panels.
    int widthSideBySide() const;
    // The height the texts get with the panels above them.
    int textHeightBelowPanels(int areaHeight) const;
    // The least height the texts are given below the panels.
    int sensibleTextHeight() const;
    void arrange();
    void arrangeFor(int width);
    void putAbove();
    void putBeside();
    void putTextsBeside();
    void putTextsBelow();
    void showChosenPanels();
    // Moves the strips above the rows into the panel's column.
    void adoptStrips();
    // The strips' height above the rows, wherever they stand now.
    int stripsHeight(int width) const;

    Parts m_parts;
    // The widget that centralLayout arranges; the rows' parts belong to it.
    QPointer<QWidget> m_contents;
    QBoxLayout* m_sideColumn = nullptr;
    // The panels and, under them, the strips, while the texts are beside.
    QBoxLayout* m_panelColumn = nullptr;
    QList<QPointer<QWidget>> m_strips;
    bool m_above = false;
    bool m_textsBeside = false;
};

} // namespace vornik::app
