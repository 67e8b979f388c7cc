#include "cipher/PipelineResult.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vornik::cipher::PipelineResult", text);
}

QString codePointLabel(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    const uint codePoint = codePoints.isEmpty() ? 0 : codePoints.first();
    return QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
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
    case PipelineFailure::NotRepresentable:
        return tr("The text holds the character “%1” (%2), which the cipher cannot take: only "
                  "characters of the Mac OS Roman set can be encrypted or decrypted.")
            .arg(detail, codePointLabel(detail));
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
