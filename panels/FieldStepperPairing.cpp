/*
 * Text typed in the field goes to the stepper through followField(), and Up and Down pressed in
 * the field reach the stepper as steps through an event filter.
 */
#include "panels/FieldStepperPairing.h"

#include "sequence/IntegerValue.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace vornik::panels {

FieldStepperPairing::FieldStepperPairing(QLineEdit* field, QSpinBox* stepper, QObject* parent)
    : QObject(parent), m_field(field), m_stepper(stepper)
{
    connect(field, &QLineEdit::textChanged, this, &FieldStepperPairing::followField);
    field->installEventFilter(this);
}

void FieldStepperPairing::followField()
{
    // The typed text stays as it is; only the stepper takes its value.
    const QSignalBlocker quiet(m_stepper);
    // setValue() clamps to the stepper's range: a number beyond it leaves the stepper at its bound
    // while the field still shows the typed one.
    m_stepper->setValue(sequence::integerValueOf(m_field->text()));
}

bool FieldStepperPairing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the keypad carry KeypadModifier; with Shift, Ctrl or Alt held the key passes
        // on to the field.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                m_stepper->stepUp();
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                m_stepper->stepDown();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vornik::panels
