/*
 * Words a failed run for the user and judges whether a text looks encrypted. firstStrayCharacter()
 * asks hasOpenSslBase64Prefix() where its check must begin; TextCipherJob stores the character and
 * line it finds in detail and strayLine, and failureMessage() reads them back from there.
 */
#include "cipher/PipelineResult.h"

#include "text/CodePoints.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::PipelineResult)
};

} // namespace

QString PipelineResult::failureMessage() const
{
    // The one message that is the text's own: the character that gave it away.
    if (failure == CipherFailure::NotRecognised && strayLine > 0)
        return Messages::tr("The text is not recognised as an encrypted text: the character “%1” "
                            "(%2) on line %3 does not belong in one.")
            .arg(detail, vornik::text::codePointLabel(detail))
            .arg(strayLine);
    // A NotRecognised failure for which no stray character was found still has strayLine 0, so it
    // gets the general sentence.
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
        // Only membership in the alphabet is tested, not the length or where “=” stands, so
        // finding no stray character does not prove valid base64.
        const bool belongs = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9') || c == u'+' || c == u'/' || c == u'=' ||
                             c == u' ' || c == u'\t' || c == u'\r';
        if (belongs)
            continue;
        return StrayCharacter{text.mid(at, vornik::text::characterLength(text, at)).toString(),
                              line};
    }
    return std::nullopt;
}

} // namespace vornik::cipher
