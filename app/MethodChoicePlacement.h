#pragma once

#include <QObject>
#include <QPointer>

class QBoxLayout;
class QSpacerItem;
class QWidget;

namespace vornik::app {

// Keeps the window's top row in view at narrow widths. Side by side, the
// method choice (the icon above the two radio buttons), the password panel
// and the sequence panel need more than half of a laptop screen (640 px);
// below the width they need, the method choice goes above the two panels,
// the icon beside the buttons, and comes back beside them once there is
// room again. The window has the height to spare.
class MethodChoicePlacement : public QObject
{
    Q_OBJECT

public:
    // area: what gives the contents their width (the window's central
    // widget); centralLayout holds methodRow, the panels' row, whose first
    // item is choiceColumn, ended by spacer. The placement lives with area.
    static void install(QWidget* area, QBoxLayout* centralLayout, QBoxLayout* methodRow,
                        QBoxLayout* choiceColumn, QSpacerItem* spacer);

    // Whether the method choice is above the panels now.
    [[nodiscard]] bool isAbove() const { return m_above; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MethodChoicePlacement(QWidget* area, QBoxLayout* centralLayout, QBoxLayout* methodRow,
                          QBoxLayout* choiceColumn, QSpacerItem* spacer);

    // The width the row needs with the choice beside the panels.
    int widthSideBySide() const;
    void arrangeFor(int width);
    void putAbove();
    void putBeside();

    QPointer<QWidget> m_area;
    QBoxLayout* m_centralLayout;
    QBoxLayout* m_methodRow;
    QBoxLayout* m_choiceColumn;
    QSpacerItem* m_spacer;
    bool m_above = false;
};

} // namespace vornik::app
