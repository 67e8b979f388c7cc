#pragma once

#include <QSpinBox>

namespace vornik::panels {

// A stepper: the up and down arrows of a spin box without its number, for
// use beside a text field that shows the number (see FieldStepperPairing).
// The mouse steps it; the keyboard steps it through its field.
class StepperArrows : public QSpinBox
{
    Q_OBJECT

public:
    explicit StepperArrows(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace vornik::panels
