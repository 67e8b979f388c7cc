#include "panels/StepperArrows.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace vornik::panels {

StepperArrows::StepperArrows(QWidget* parent) : QSpinBox(parent)
{
    // The number lives in the field beside it; here it would only be a
    // second, differing copy.
    lineEdit()->hide();
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StepperArrows::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize full = QSpinBox::sizeHint();
    option.rect = QRect(QPoint(0, 0), full);
    const QRect up =
        style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    // The arrows and the frame on either side of them.
    const int frame = full.width() - 1 - up.right();
    return {up.width() + 2 * std::max(frame, 2), full.height()};
}

QSize StepperArrows::minimumSizeHint() const
{
    return sizeHint();
}

void StepperArrows::changeEvent(QEvent* event)
{
    QSpinBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace vornik::panels
