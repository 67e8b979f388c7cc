/*
 * Turns a starting number and a list of entries into a password text. sequencePassword has
 * evaluateSequence fold the entries into one running 32-bit value and formats a success with
 * passwordTextOf. A division without a result ends the run at once and comes back as an
 * EvaluationError, which message() puts into words for the user.
 */
#include "sequence/Evaluation.h"

#include "sequence/IntegerValue.h"
#include "sequence/OperationSymbols.h"

#include <QCoreApplication>

namespace vornik::sequence {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::sequence::EvaluationError)
};

} // namespace

QString EvaluationError::message() const
{
    // Symbol and value go in through one arg() call, so that a "%3" inside the symbol text is not
    // itself replaced by the value.
    const QString entry =
        Messages::tr("Entry %1 (%2 %3)").arg(index).arg(operation.operation, operation.value);
    switch (kind) {
    case Kind::DivisionByZero:
        return Messages::tr("%1 divides by zero, which has no result.").arg(entry);
    case Kind::QuotientOverflow:
        return Messages::tr("%1 divides -2147483648 by -1, which has no 32-bit result.").arg(entry);
    }
    return entry;
}

EvaluationResult evaluateSequence(std::int32_t startingNumber, const NumericalSequence& list)
{
    // Strictly left to right: from 2, the entries "+ 3" and "* 4" give 5 and then 20, not 14.
    std::int32_t r = startingNumber;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MathematicalOperation& entry = list.at(i);
        const StepResult step =
            operationForSymbol(entry.operation).step(r, integerValueOf(entry.value));
        switch (step.failure) {
        case StepResult::Failure::None:
            r = step.value;
            break;
        case StepResult::Failure::DivisionByZero:
            // The error holds its own copy of the entry, so it stays usable after the list
            // changes.
            return {std::nullopt,
                    EvaluationError{i + 1, entry, EvaluationError::Kind::DivisionByZero}};
        case StepResult::Failure::QuotientOverflow:
            return {std::nullopt,
                    EvaluationError{i + 1, entry, EvaluationError::Kind::QuotientOverflow}};
        }
    }
    return {r, std::nullopt};
}

QString passwordTextOf(std::int32_t value)
{
    return QString::number(value);
}

SequencePasswordResult sequencePassword(std::int32_t startingNumber, const NumericalSequence& list)
{
    const EvaluationResult result = evaluateSequence(startingNumber, list);
    if (!result.hasValue())
        return {std::nullopt, result.error};
    return {passwordTextOf(*result.value), std::nullopt};
}

} // namespace vornik::sequence
