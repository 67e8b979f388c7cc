#include "app/MethodChoicePlacement.h"

#include "panels/PendingFileBanner.h"

#include <algorithm>
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>

namespace vornik::app {

namespace {

// With the panels above them, the texts get at least this many lines, or
// they go beside the panel.
constexpr int sensibleTextLines = 8;

// The heights of the panels' row and of the texts, in proportion: the
// panels' row gets a third of the height or the least it needs, whichever is
// more, so that on all but large screens the texts get everything else.
constexpr int panelRowStretch = 1;
constexpr int textRowStretch = 2;

int minimumHeightOf(const QWidget* widget, int width)
{
    if (widget->hasHeightForWidth())
        return std::max(widget->minimumSizeHint().height(), widget->heightForWidth(width));
    return widget->minimumSizeHint().height();
}

// The first widget of a box of the text row: the caption, then the view.
QWidget* widgetOf(const QBoxLayout* row, int column, int index)
{
    QLayoutItem* item = row->itemAt(column);
    QLayout* box = item ? item->layout() : nullptr;
    QLayoutItem* part = box ? box->itemAt(index) : nullptr;
    return part ? part->widget() : nullptr;
}

} // namespace

MethodChoicePlacement::MethodChoicePlacement(const Parts& parts)
    : QObject(parts.area), m_parts(parts), m_contents(parts.centralLayout->parentWidget())
{
}

void MethodChoicePlacement::install(const Parts& parts)
{
    auto* placement = new MethodChoicePlacement(parts);
    placement->setObjectName(QStringLiteral("methodChoicePlacement"));
    parts.centralLayout->setStretchFactor(parts.methodRow, panelRowStretch);
    parts.centralLayout->setStretchFactor(parts.textRow, textRowStretch);
    parts.area->installEventFilter(placement);
    // A part shown or hidden (the strip that offers a file) changes what
    // the panels leave the texts.
    if (placement->m_contents)
        placement->m_contents->installEventFilter(placement);
    if (parts.choice)
        connect(parts.choice, &QButtonGroup::buttonToggled, placement,
                &MethodChoicePlacement::showChosenPanels);
    placement->arrange();
}

int MethodChoicePlacement::widthSideBySide() const
{
    // Standing, the choice is as wide as its widest part.
    int column = 0;
    for (int i = 0; i < m_parts.choiceColumn->count(); ++i) {
        const QLayoutItem* item = m_parts.choiceColumn->itemAt(i);
        if (item != m_parts.spacer)
            column = std::max(column, item->minimumSize().width());
    }
    int row = m_parts.methodRow->minimumSize().width();
    if (m_above)
        row += std::max(0, m_parts.methodRow->spacing()) + column;
    const QMargins margins = m_parts.centralLayout->contentsMargins();
    return row + margins.left() + margins.right();
}

int MethodChoicePlacement::textHeightBelowPanels(int areaHeight) const
{
    // Worked out from the parts themselves, so that it holds whichever way
    // they stand now.
    const QBoxLayout* central = m_parts.centralLayout;
    const QMargins margins = central->contentsMargins();
    const int spacing = std::max(0, central->spacing());
    const int width = m_parts.area->width() - margins.left() - margins.right();
    int used = margins.top() + margins.bottom() + stripsHeight(width);
    int panels = 0;
    for (const auto& [button, panel] : m_parts.panels)
        panels = std::max(panels, panel->minimumSizeHint().height());
    int choice = 0;
    int icon = 0;
    for (int i = 0; i < m_parts.choiceColumn->count(); ++i) {
        const QWidget* part = m_parts.choiceColumn->itemAt(i)->widget();
        if (part == m_parts.icon)
            icon = part->minimumSizeHint().height();
        else if (part)
            choice = std::max(choice, part->minimumSizeHint().height());
    }
    bool above = m_above;
    if (m_textsBeside) {
        // Where the choice would stand with the panels above the texts.
        const int methodSpacing = std::max(0, m_parts.methodRow->spacing());
        int row = 0;
        for (const auto& [button, panel] : m_parts.panels)
            row += panel->minimumSizeHint().width() + methodSpacing;
        int column = 0;
        for (int i = 0; i < m_parts.choiceColumn->count(); ++i) {
            if (const QWidget* part = m_parts.choiceColumn->itemAt(i)->widget())
                column = std::max(column, part->minimumSizeHint().width());
        }
        above = width < row + column;
    }
    if (above)
        used += std::max(choice, icon) + spacing + panels;
    else
        used += std::max(panels, icon + std::max(0, m_parts.choiceColumn->spacing()) + choice);
    used += spacing;
    // The captions above the views.
    if (const QWidget* caption = widgetOf(m_parts.textRow, 0, 0)) {
        const QLayout* box = m_parts.textRow->itemAt(0)->layout();
        used += caption->minimumSizeHint().height() + std::max(0, box->spacing());
    }
    return areaHeight - used;
}

int MethodChoicePlacement::stripsHeight(int width) const
{
    const int spacing = std::max(0, m_parts.centralLayout->spacing());
    QList<const QWidget*> strips;
    for (int i = 0; i < m_parts.centralLayout->count(); ++i) {
        if (const QWidget* strip = m_parts.centralLayout->itemAt(i)->widget())
            strips << strip;
    }
    for (const QPointer<QWidget>& strip : m_strips) {
        if (strip)
            strips << strip.data();
    }
    int height = 0;
    for (const QWidget* strip : strips) {
        if (!strip->isHidden())
            height += minimumHeightOf(strip, width) + spacing;
    }
    return height;
}

int MethodChoicePlacement::sensibleTextHeight() const
{
    const QWidget* view = widgetOf(m_parts.textRow, 0, 1);
    if (!view)
        return 0;
    const auto* frame = qobject_cast<const QFrame*>(view);
    const int frameWidth = frame ? frame->frameWidth() : 0;
    // The lines, the frame and the document's margin around them.
    return sensibleTextLines * view->fontMetrics().lineSpacing() + 2 * frameWidth + 8;
}

void MethodChoicePlacement::arrange()
{
    if (!m_contents)
        return;
    const bool beside = textHeightBelowPanels(m_parts.area->height()) < sensibleTextHeight();
    if (beside != m_textsBeside) {
        if (beside)
            putTextsBeside();
        else
            putTextsBelow();
    }
    if (m_textsBeside)
        adoptStrips();
    else
        arrangeFor(m_parts.area->width());
    showChosenPanels();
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
    m_parts.methodRow->removeItem(m_parts.choiceColumn);
    m_parts.choiceColumn->setParent(nullptr);
    m_parts.choiceColumn->setDirection(QBoxLayout::LeftToRight);
    // The rest of the row stays empty, the choice at its start.
    m_parts.spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_parts.centralLayout->insertLayout(m_parts.centralLayout->indexOf(m_parts.methodRow),
                                        m_parts.choiceColumn);
    m_above = true;
}

void MethodChoicePlacement::putBeside()
{
    m_parts.centralLayout->removeItem(m_parts.choiceColumn);
    m_parts.choiceColumn->setParent(nullptr);
    m_parts.choiceColumn->setDirection(QBoxLayout::TopToBottom);
    m_parts.spacer->changeSize(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_parts.methodRow->insertLayout(0, m_parts.choiceColumn);
    m_above = false;
}

void MethodChoicePlacement::putTextsBeside()
{
    // The choice and the texts, one above the other, beside the panel.
    if (m_above)
        m_parts.centralLayout->removeItem(m_parts.choiceColumn);
    else
        m_parts.methodRow->removeItem(m_parts.choiceColumn);
    m_parts.choiceColumn->setParent(nullptr);
    m_parts.choiceColumn->setDirection(QBoxLayout::TopToBottom);
    m_parts.spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_parts.icon->hide();
    m_above = false;

    m_parts.centralLayout->removeItem(m_parts.textRow);
    m_parts.textRow->setParent(nullptr);
    m_parts.textRow->setDirection(QBoxLayout::TopToBottom);

    m_sideColumn = new QVBoxLayout;
    m_sideColumn->setObjectName(QStringLiteral("sideColumn"));
    m_sideColumn->addLayout(m_parts.choiceColumn);
    m_sideColumn->addLayout(m_parts.textRow, 1);

    m_panelColumn = new QVBoxLayout;
    m_panelColumn->setObjectName(QStringLiteral("panelColumn"));
    for (const auto& [button, panel] : m_parts.panels) {
        m_parts.methodRow->removeWidget(panel);
        m_panelColumn->addWidget(panel, 1);
    }
    // The panel at its least width, the texts with the rest.
    m_parts.methodRow->insertLayout(0, m_panelColumn, 1);
    m_parts.methodRow->addLayout(m_sideColumn, 8);
    m_textsBeside = true;
    adoptStrips();
}

void MethodChoicePlacement::adoptStrips()
{
    // Under the panel, which is then as high as the window allows and
    // seldom fills it; the strip there takes no height from the texts.
    for (int i = m_parts.centralLayout->count() - 1; i >= 0; --i) {
        QWidget* strip = m_parts.centralLayout->itemAt(i)->widget();
        if (!strip)
            continue;
        m_parts.centralLayout->removeWidget(strip);
        m_panelColumn->addWidget(strip);
        if (auto* banner = qobject_cast<panels::PendingFileBanner*>(strip))
            banner->setCompact(true);
        m_strips.prepend(strip);
    }
}

void MethodChoicePlacement::putTextsBelow()
{
    // The strips back above the rows, in their order, at their full width.
    for (auto strip = m_strips.crbegin(); strip != m_strips.crend(); ++strip) {
        if (!*strip)
            continue;
        m_panelColumn->removeWidget(*strip);
        m_parts.centralLayout->insertWidget(0, *strip);
        if (auto* banner = qobject_cast<panels::PendingFileBanner*>(strip->data()))
            banner->setCompact(false);
    }
    m_strips.clear();
    m_parts.methodRow->removeItem(m_panelColumn);
    int index = 0;
    for (const auto& [button, panel] : m_parts.panels) {
        m_panelColumn->removeWidget(panel);
        m_parts.methodRow->insertWidget(index++, panel);
    }
    delete m_panelColumn;
    m_panelColumn = nullptr;

    m_parts.methodRow->removeItem(m_sideColumn);
    m_sideColumn->removeItem(m_parts.choiceColumn);
    m_sideColumn->removeItem(m_parts.textRow);
    m_parts.choiceColumn->setParent(nullptr);
    m_parts.textRow->setParent(nullptr);
    delete m_sideColumn;
    m_sideColumn = nullptr;

    m_parts.textRow->setDirection(QBoxLayout::LeftToRight);
    m_parts.centralLayout->addLayout(m_parts.textRow, textRowStretch);
    m_parts.choiceColumn->setDirection(QBoxLayout::TopToBottom);
    m_parts.spacer->changeSize(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_parts.methodRow->insertLayout(0, m_parts.choiceColumn);
    m_parts.icon->show();
    m_above = false;
    m_textsBeside = false;
}

void MethodChoicePlacement::showChosenPanels()
{
    for (const auto& [button, panel] : m_parts.panels)
        panel->setVisible(!m_textsBeside || button->isChecked());
}

bool MethodChoicePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parts.area && event->type() == QEvent::Resize)
        arrange();
    else if (event->type() == QEvent::LayoutRequest && watched == m_contents.data())
        QTimer::singleShot(0, this, &MethodChoicePlacement::arrange);
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::app
