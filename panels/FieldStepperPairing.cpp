#include "panels/FieldStepperPairing.h"

#include "sequence/IntegerValue.h"

#include <limits>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QValidator>

namespace vornik::panels {

namespace {

// Accepts "-?[0-9]+" within the range of int, and an empty field or a lone
// minus sign on the way there. Those two are acceptable rather than
// intermediate so that Return acts on them as the buttons do (an empty value
// beeps), since a field holding intermediate input sends no returnPressed.
class WholeNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty() || input == QLatin1String("-"))
            return Acceptable;
        const qsizetype firstDigit = input.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype i = firstDigit; i < input.size(); ++i) {
            if (input.at(i) < QLatin1Char('0') || input.at(i) > QLatin1Char('9'))
                return Invalid;
        }
        // Leading zeros add nothing; what is left must fit in 32 bits.
        qsizetype significant = firstDigit;
        while (significant < input.size() - 1 && input.at(significant) == QLatin1Char('0'))
            ++significant;
        if (input.size() - significant > 10)
            return Invalid;
        const qint64 magnitude = QStringView(input).mid(significant).toLongLong();
        const qint64 value = firstDigit ? -magnitude : magnitude;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return Invalid;
        return Acceptable;
    }
};

} // namespace

FieldStepperPairing::FieldStepperPairing(QLineEdit* field, QSpinBox* stepper, QObject* parent)
    : QObject(parent), m_field(field), m_stepper(stepper)
{
    connect(field, &QLineEdit::textChanged, this, &FieldStepperPairing::followField);
    connect(field, &QLineEdit::inputRejected, this, &FieldStepperPairing::refused);
    field->setValidator(new WholeNumberValidator(field));
    field->installEventFilter(this);
}

QString FieldStepperPairing::refusal()
{
    return tr("Only whole numbers from %1 to %2")
        .arg(QString::number(std::numeric_limits<int>::min()),
             QString::number(std::numeric_limits<int>::max()));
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
