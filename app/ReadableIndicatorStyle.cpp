/*
 * Lets the base style draw each primitive first, then paints a centred dot over a radio button
 * that is switched on.
 */
#include "app/ReadableIndicatorStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace vornik::app {

ReadableIndicatorStyle::ReadableIndicatorStyle() : QProxyStyle() {}

void ReadableIndicatorStyle::install()
{
    // The application takes ownership of the new style, and the cast finds it again on a later
    // call.
    if (qobject_cast<ReadableIndicatorStyle*>(QApplication::style()) == nullptr)
        QApplication::setStyle(new ReadableIndicatorStyle);
}

void ReadableIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                           QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorRadioButton || !option->state.testFlag(State_On))
        return;
    const QPalette::ColorGroup group =
        option->state.testFlag(State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    // Half a pixel comes off each side: a 17 by 17 indicator gives a 16 by 16 frame and a dot 7.2
    // across.
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal diameter = std::min(frame.width(), frame.height()) * 0.45;
    QRectF dot(0, 0, diameter, diameter);
    dot.moveCenter(frame.center());
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(group, QPalette::Text));
    painter->drawEllipse(dot);
    painter->restore();
}

} // namespace vornik::app
