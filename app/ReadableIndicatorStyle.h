#pragma once

#include <QProxyStyle>

namespace vornik::app {

// The platform's style, with the chosen radio button marked so that it reads
// in any palette. Fusion, the style a plain X session gets, marks it with a
// small dot in a dimmed text colour, which all but vanishes on a dark
// palette's base; this draws a larger dot in the full text colour of the
// button's state (the disabled one's when it is disabled) over it.
class ReadableIndicatorStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ReadableIndicatorStyle();

    // Makes it the application's style, once; later calls change nothing.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace vornik::app
