#include "cipher/PipelineResult.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vornik::cipher::PipelineResult", text);
}

} // namespace

QString PipelineResult::failureMessage() const
{
    switch (failure) {
    case PipelineFailure::None:
        return {};
    case PipelineFailure::ToolNotStartable:
        return tr("The cipher program could not be started: %1.").arg(detail);
    case PipelineFailure::WrongPasswordOrDamaged:
        return tr("The password is wrong, or the encrypted text is damaged.");
    case PipelineFailure::NotRecognised:
        return tr("The text is not recognised as an encrypted text.");
    case PipelineFailure::Cancelled:
        return tr("Cancelled: nothing was changed.");
    case PipelineFailure::Other:
        break;
    }
    if (detail.isEmpty())
        return tr("The cipher program failed.");
    return tr("The cipher program failed: %1").arg(detail);
}

bool hasSaltedPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("Salted"), Qt::CaseSensitive);
}

} // namespace vornik::cipher
