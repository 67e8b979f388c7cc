#include "app/ReadableIndicatorStyle.h"

#include "app/PngResource.h"

#include <optional>
#include <QApplication>
#include <qdrawutil.h>
#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace vornik::app {

namespace {

// Fusion's frame of a group box and its distance below the title.
const QString fusionGroupBoxFrame =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int fusionGroupBoxTopMargin = 3;
// The widest piece a heading's section is drawn in. Fusion draws a
// section's lines across it, and a line of a hundred pixels or more is a run
// that the raster engine shares out over Qt's drawing thread pool.
constexpr int headerPieceWidth = 64;
// The frame image's corners, which are drawn unscaled.
constexpr QMargins fusionGroupBoxBorders(6, 6, 6, 6);
// The height of the bands the frame is drawn in, in device pixels. Qt's
// raster engine hands a stretched image to the painting thread's blending
// in runs of rows, and shares a run out over its drawing thread pool once it
// is about a hundred rows or more; a band well below that keeps every run
// on the painting thread.
constexpr int bandHeight = 32;

// Draws the nine-patch frame as Fusion does, band by band: each band is the
// same drawing clipped to a strip of rows, so the pixels are the same, but
// no run of rows is long enough to start the pool's six threads, which the
// window's frames would otherwise start and keep for half a minute.
void drawBorderPixmapInBands(QPainter* painter, const QRect& frame, const QPixmap& pixmap)
{
    if (painter->transform().type() > QTransform::TxTranslate || !painter->device() ||
        painter->device()->devicePixelRatio() != 1.0) {
        qDrawBorderPixmap(painter, frame, fusionGroupBoxBorders, pixmap);
        return;
    }
    for (int top = frame.top(); top <= frame.bottom(); top += bandHeight) {
        painter->save();
        painter->setClipRect(QRect(frame.left(), top, frame.width(), bandHeight),
                             Qt::IntersectClip);
        qDrawBorderPixmap(painter, frame, fusionGroupBoxBorders, pixmap);
        painter->restore();
    }
}

// A style's standard icon, asked of the style when it is first drawn or
// measured rather than when it is made.
class DeferredStandardIcon : public QIconEngine
{
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which,
                         Qt::LayoutDirection direction)
        : m_style(style), m_which(which), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A style's standard icon is never empty; saying so does not read it.
    bool isNull() override { return m_style.isNull(); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!m_icon && m_style) {
            QStyleOption option;
            option.direction = m_direction;
            m_icon = m_style->standardIcon(m_which, &option);
        }
        if (!m_icon)
            m_icon = QIcon();
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    std::optional<QIcon> m_icon;
};

} // namespace

ReadableIndicatorStyle::ReadableIndicatorStyle() : QProxyStyle() {}

void ReadableIndicatorStyle::install()
{
    // The application takes ownership of the new style, and the cast finds it again on a later
    // call.
    if (qobject_cast<ReadableIndicatorStyle*>(QApplication::style()) == nullptr)
        QApplication::setStyle(new ReadableIndicatorStyle);
}

void ReadableIndicatorStyle::drawControl(ControlElement element, const QStyleOption* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == CE_HeaderSection && header && header->orientation == Qt::Horizontal &&
        option->rect.width() > headerPieceWidth && baseStyle()->name() == QLatin1String("fusion")) {
        drawFusionHeaderSectionInPieces(header, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ReadableIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                           QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameGroupBox && baseStyle()->name() == QLatin1String("fusion")) {
        drawFusionGroupBoxFrame(option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_IndicatorRadioButton && option->state.testFlag(State_On))
        markChosenRadioButton(option, painter);
}

QIcon ReadableIndicatorStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                           const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        const Qt::LayoutDirection direction =
            option ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon, direction));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void ReadableIndicatorStyle::drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                                     const QWidget* widget) const
{
    // What Fusion draws: its frame image, its borders unscaled, from below
    // the title (or the check box) down; a box without either is framed
    // nearly from its top.
    if (m_groupBoxFrame.isNull())
        m_groupBoxFrame = QPixmap::fromImage(readPngResource(fusionGroupBoxFrame));
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int topMargin = box && !box->isCheckable() && box->title().isEmpty()
                              ? fusionGroupBoxTopMargin
                              : std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                         option->fontMetrics.height()) +
                                    fusionGroupBoxTopMargin;
    drawBorderPixmapInBands(painter, option->rect.adjusted(0, topMargin, 0, 0), m_groupBoxFrame);
}

void ReadableIndicatorStyle::drawFusionHeaderSectionInPieces(const QStyleOptionHeader* header,
                                                             QPainter* painter,
                                                             const QWidget* widget) const
{
    // Fusion draws a section's shading top to bottom and its lines across,
    // so a narrower section drawn beside the next gives the same pixels; the
    // separator at its right end belongs to the last piece alone, and every
    // other piece is drawn as a section at the end of its heading, which has
    // none.
    QStyleOptionHeaderV2 piece;
    if (const auto* withDragTarget = qstyleoption_cast<const QStyleOptionHeaderV2*>(header))
        piece = *withDragTarget;
    else
        static_cast<QStyleOptionHeader&>(piece) = *header;
    const QRect whole = header->rect;
    for (int left = whole.left(); left <= whole.right(); left += headerPieceWidth) {
        const bool last = left + headerPieceWidth > whole.right();
        piece.rect = QRect(left, whole.top(), std::min(headerPieceWidth, whole.right() - left + 1),
                           whole.height());
        piece.position = last ? header->position : QStyleOptionHeader::End;
        QProxyStyle::drawControl(CE_HeaderSection, &piece, painter, widget);
    }
}

void ReadableIndicatorStyle::markChosenRadioButton(const QStyleOption* option,
                                                   QPainter* painter) const
{
    const QPalette::ColorGroup group =
        option->state.testFlag(State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal diameter = std::min(frame.width(), frame.height()) * 0.45;
    QRectF dot(0, 0, diameter, diameter);
    dot.moveCenter(frame.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(group, QPalette::Text));
    painter->drawEllipse(dot);
    painter->restore();
}

} // namespace vornik::app
