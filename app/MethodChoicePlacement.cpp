#include "app/MethodChoicePlacement.h"

#include <algorithm>
#include <QBoxLayout>
#include <QEvent>
#include <QSpacerItem>
#include <QWidget>

namespace vornik::app {

MethodChoicePlacement::MethodChoicePlacement(QWidget* area, QBoxLayout* centralLayout,
                                             QBoxLayout* methodRow, QBoxLayout* choiceColumn,
                                             QSpacerItem* spacer)
    : QObject(area), m_area(area), m_centralLayout(centralLayout), m_methodRow(methodRow),
      m_choiceColumn(choiceColumn), m_spacer(spacer)
{
}

void MethodChoicePlacement::install(QWidget* area, QBoxLayout* centralLayout, QBoxLayout* methodRow,
                                    QBoxLayout* choiceColumn, QSpacerItem* spacer)
{
    auto* placement =
        new MethodChoicePlacement(area, centralLayout, methodRow, choiceColumn, spacer);
    placement->setObjectName(QStringLiteral("methodChoicePlacement"));
    area->installEventFilter(placement);
    placement->arrangeFor(area->width());
}

int MethodChoicePlacement::widthSideBySide() const
{
    // Standing, the choice is as wide as its widest part.
    int column = 0;
    for (int i = 0; i < m_choiceColumn->count(); ++i) {
        const QLayoutItem* item = m_choiceColumn->itemAt(i);
        if (item != m_spacer)
            column = std::max(column, item->minimumSize().width());
    }
    int row = m_methodRow->minimumSize().width();
    if (m_above)
        row += std::max(0, m_methodRow->spacing()) + column;
    const QMargins margins = m_centralLayout->contentsMargins();
    return row + margins.left() + margins.right();
}

void MethodChoicePlacement::arrangeFor(int width)
{
    const bool above = width < widthSideBySide();
    if (above == m_above)
        return;
    if (above)
        putAbove();
    else
        putBeside();
}

void MethodChoicePlacement::putAbove()
{
    m_methodRow->removeItem(m_choiceColumn);
    m_choiceColumn->setParent(nullptr);
    m_choiceColumn->setDirection(QBoxLayout::LeftToRight);
    // The rest of the row stays empty, the choice at its start.
    m_spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_centralLayout->insertLayout(m_centralLayout->indexOf(m_methodRow), m_choiceColumn);
    m_above = true;
}

void MethodChoicePlacement::putBeside()
{
    m_centralLayout->removeItem(m_choiceColumn);
    m_choiceColumn->setParent(nullptr);
    m_choiceColumn->setDirection(QBoxLayout::TopToBottom);
    m_spacer->changeSize(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_methodRow->insertLayout(0, m_choiceColumn);
    m_above = false;
}

bool MethodChoicePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        arrangeFor(m_area->width());
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::app
