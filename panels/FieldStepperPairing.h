#pragma once

#include <QObject>

class QLineEdit;
class QSpinBox;

namespace vornik::panels {

// Keeps a text field and its stepper saying the same number. After every
// change of the field's text the stepper holds the text's integer value (the
// rule the sequence's evaluation uses: "0100" is 100, "12abc" is 12), and the
// field keeps the text as typed. (A step writes the stepper's number into the
// field: that is the stepper's action, which its owner connects.) Up and Down
// in the field step, so the keyboard needs no second stop.
//
// The field takes only what the stepper can hold: an optional minus sign and
// digits within the 32-bit signed range, or nothing while it is being typed.
// A key or a paste that would make anything else is refused, and refused()
// says so. Text set by the program (as a sequence file's reading) is kept as
// it is.
class FieldStepperPairing : public QObject
{
    Q_OBJECT

public:
    FieldStepperPairing(QLineEdit* field, QSpinBox* stepper, QObject* parent);

    // Why the field refused what was typed or pasted.
    static QString refusal();

signals:
    void refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followField();

    QLineEdit* m_field;
    QSpinBox* m_stepper;
};

} // namespace vornik::panels
