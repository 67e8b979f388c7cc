#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionHeader>

namespace vornik::app {

// The platform's style, with the chosen radio button marked so that it reads
// in any palette. Fusion, the style a plain X session gets, marks it with a
// small dot in a dimmed text colour, which all but vanishes on a dark
// palette's base; this draws a larger dot in the full text colour of the
// button's state (the disabled one's when it is disabled) over it.
//
// It also keeps the image plugins out of the window's start, drawing what
// it draws unchanged: Qt reads the images of its styles with a reader that
// loads every image plugin installed before it tries its own PNG reader.
// The group boxes' frame (Fusion's) is drawn from its PNG read as PNG, and
// the menu bar's extension arrow, built with the menu bar but shown only
// when the menu bar is too narrow, is read when first drawn. The frame is
// drawn in bands of rows, and the headings' sections in pieces, which keeps
// Qt's drawing threads from starting.
class ReadableIndicatorStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ReadableIndicatorStyle();

    // Makes it the application's style, once; later calls change nothing.
    static void install();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    void drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const;
    void drawFusionHeaderSectionInPieces(const QStyleOptionHeader* header, QPainter* painter,
                                         const QWidget* widget) const;
    void markChosenRadioButton(const QStyleOption* option, QPainter* painter) const;

    mutable QPixmap m_groupBoxFrame;
};

} // namespace vornik::app
