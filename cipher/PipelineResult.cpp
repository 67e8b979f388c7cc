#include "cipher/PipelineResult.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::PipelineResult)
};

QString codePointLabel(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    const uint codePoint = codePoints.isEmpty() ? 0 : codePoints.first();
    return QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString PipelineResult::failureMessage() const
{
    // The one message that is the text's own: the character that gave it away.
    if (failure == CipherFailure::NotRecognised && strayLine > 0)
        return Messages::tr("The text is not recognised as an encrypted text: the character “%1” "
                            "(%2) on line %3 does not belong in one.")
            .arg(detail, codePointLabel(detail))
            .arg(strayLine);
    return failureSentence(failure, CipherSubject::Text, detail);
}

bool hasSaltedPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("Salted"), Qt::CaseSensitive);
}

bool hasOpenSslBase64Prefix(QStringView text)
{
    return text.startsWith(QLatin1String("U2FsdGVkX1"), Qt::CaseSensitive);
}

std::optional<StrayCharacter> firstStrayCharacter(QStringView text)
{
    qsizetype from = 0;
    int line = 1;
    if (!hasOpenSslBase64Prefix(text)) {
        const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
        if (firstLineEnd < 0)
            return std::nullopt;
        from = firstLineEnd + 1;
        line = 2;
    }
    for (qsizetype at = from; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c == u'\n') {
            ++line;
            continue;
        }
        const bool belongs = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9') || c == u'+' || c == u'/' || c == u'=' ||
                             c == u' ' || c == u'\t' || c == u'\r';
        if (belongs)
            continue;
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        return StrayCharacter{text.mid(at, length).toString(), line};
    }
    return std::nullopt;
}

} // namespace vornik::cipher
