/*
 * Builds the bytes of a sequence file, either as XML or as plain text in Mac OS Roman; writing
 * them to disk is left to the caller. Both builders go through the starting number and then the
 * entries in list order, and stop at the first character their format cannot carry. The result is
 * then a failure with that character and its place instead of bytes, so a document is complete or
 * not there at all.
 */
#include "sequence/SequenceDocuments.h"

#include "text/CodePoints.h"
#include "text/MacRoman.h"

#include <QCoreApplication>

namespace vornik::sequence {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::sequence::SequenceDocuments)
};

QString startingNumberPlace()
{
    return Messages::tr("the starting number");
}

QString symbolPlace(qsizetype index)
{
    // The list counts from 0 and the user from 1, so index 0 is entry 1.
    return Messages::tr("the symbol of entry %1").arg(index + 1);
}

QString valuePlace(qsizetype index)
{
    return Messages::tr("the value of entry %1").arg(index + 1);
}

// Narrower than QChar::isSpace(), which also accepts characters such as the no-break space that
// XML treats as ordinary text.
bool isXmlWhiteSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

bool isXmlCharacter(char32_t c)
{
    // Other control characters, surrogates, U+FFFE and U+FFFF are left out. XML 1.0 does not allow
    // them even as numeric references, so escaping could not save them.
    return c == U'\t' || c == U'\n' || c == U'\r' || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code points of a text; a lone surrogate stays as it is, so that it is
// refused below rather than replaced.
QList<char32_t> codePointsOf(const QString& text)
{
    QList<char32_t> codePoints;
    // The size counts UTF-16 units, which is never less than the number of code points.
    codePoints.reserve(text.size());
    vornik::text::walkCharacters(text, [&](qsizetype at, qsizetype) {
        codePoints.append(vornik::text::codePointAt(text, at));
        return true;
    });
    return codePoints;
}

// Appends a text as element content; gives the first character that XML
// cannot carry, if any (then `out` is to be dropped).
std::optional<QString> appendEscaped(QByteArray& out, const QString& text)
{
    const QList<char32_t> codePoints = codePointsOf(text);
    // A text of blanks alone is written wholly as references, two spaces as "&#32;&#32;", since an
    // XML reader may drop literal blanks between tags as mere formatting. An empty text counts as
    // blank too, but then the loop adds nothing.
    const bool onlyWhiteSpace =
        std::all_of(codePoints.cbegin(), codePoints.cend(), isXmlWhiteSpace);
    for (const char32_t c : codePoints) {
        if (!isXmlCharacter(c)) // never beyond the BMP
            return QString(QChar(char16_t(c)));
        // Escaping the greater-than sign as well keeps "]]>" out of the content, where XML forbids
        // it. Whatever is not printable ASCII becomes a decimal reference, é for example "&#233;",
        // so the output stays pure ASCII. It also preserves a carriage return, which a parser
        // would turn into a line feed if it stood there literally.
        if (c == U'&')
            out += "&amp;";
        else if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c >= 0x20 && c <= 0x7E && !onlyWhiteSpace)
            out += char(c);
        else
            out += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return std::nullopt;
}

// The first character (a surrogate pair counts as one) that has no byte in
// Mac OS Roman, or an empty text when the whole text has its bytes.
QString firstCharacterWithoutMacRomanByte(const QString& text)
{
    // The whole text is tried first, so the slower search by character runs only for a text that
    // is known to fail.
    if (vornik::text::MacRoman::encode(text))
        return {};
    QString found;
    vornik::text::walkCharacters(text, [&](qsizetype at, qsizetype length) {
        const QString character = text.mid(at, length);
        if (vornik::text::MacRoman::encode(character))
            return true;
        found = character;
        // Ends the walk, so that the first such character is the one reported.
        return false;
    });
    return found;
}

SequenceDocument characterFailure(SequenceFileFailure::Kind kind, const QString& character,
                                  const QString& place)
{
    SequenceFileFailure failure;
    failure.kind = kind;
    failure.detail = character;
    failure.place = place;
    // The bytes stay unset beside a failure, so a caller can tell the outcomes apart by either
    // member.
    return {std::nullopt, failure};
}

} // namespace

QString bundleIdentifier()
{
    // The macro has to be a string literal known when compiling, as QStringLiteral takes nothing
    // else.
    return QStringLiteral(VORNIK_APPLICATION_ID);
}

QString itemElementName(qsizetype index)
{
    // At least two digits, filled with zeros: index 0 gives Item00, 9 gives Item09 and 100 gives
    // Item100. These names count from 0, unlike the entry numbers in the failure texts.
    return QStringLiteral("Item%1").arg(index, 2, 10, QLatin1Char('0'));
}

SequenceDocument xmlSequenceDocument(const QString& startingNumberText,
                                     const NumericalSequence& list)
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    out += "<Vornik>";
    out += "<ApplicationName>Vornik</ApplicationName>";
    out += "<ApplicationVersionNumber>1.0</ApplicationVersionNumber>";
    out += "<BundleIdentifier>" + bundleIdentifier().toLatin1() + "</BundleIdentifier>";
    out += "<Platform>Mac OS X</Platform>";
    out += "<PlatformVersionNumber>10.5 or higher</PlatformVersionNumber>";

    out += "<StartingNumber>";
    // On failure part of the text may already be in out; returning without out drops it.
    if (const auto bad = appendEscaped(out, startingNumberText))
        return characterFailure(SequenceFileFailure::Kind::CharacterNotInXml, *bad,
                                startingNumberPlace());
    out += "</StartingNumber>";

    out += "<NumericalMathematicalSequence>";
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The name is ASCII letters and digits, so Latin-1 loses nothing; one copy serves both the
        // opening and the closing tag.
        const QByteArray item = itemElementName(i).toLatin1();
        out += '<' + item + "><Operation>";
        if (const auto bad = appendEscaped(out, list.at(i).operation))
            return characterFailure(SequenceFileFailure::Kind::CharacterNotInXml, *bad,
                                    symbolPlace(i));
        out += "</Operation><Value>";
        if (const auto bad = appendEscaped(out, list.at(i).value))
            return characterFailure(SequenceFileFailure::Kind::CharacterNotInXml, *bad,
                                    valuePlace(i));
        out += "</Value></" + item + '>';
    }
    out += "</NumericalMathematicalSequence></Vornik>";
    return {out, std::nullopt};
}

SequenceDocument plainTextSequenceDocument(const QString& startingNumberText,
                                           const NumericalSequence& list)
{
    // Each text is checked on its own so that the failure can say where the
    // character stands.
    if (const QString bad = firstCharacterWithoutMacRomanByte(startingNumberText); !bad.isEmpty())
        return characterFailure(SequenceFileFailure::Kind::CharacterNotInMacRoman, bad,
                                startingNumberPlace());

    // Starting number 10 with the entry "+ 5" gives the lines "10" and "+ 5", each ended by a line
    // feed, the last one too.
    QString text = startingNumberText + u'\n';
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MathematicalOperation& entry = list.at(i);
        // The symbol is checked before the value, in the order they stand on the line, so the
        // failure names the first bad character of the file.
        if (const QString bad = firstCharacterWithoutMacRomanByte(entry.operation); !bad.isEmpty())
            return characterFailure(SequenceFileFailure::Kind::CharacterNotInMacRoman, bad,
                                    symbolPlace(i));
        if (const QString bad = firstCharacterWithoutMacRomanByte(entry.value); !bad.isEmpty())
            return characterFailure(SequenceFileFailure::Kind::CharacterNotInMacRoman, bad,
                                    valuePlace(i));
        text += entry.operation + u' ' + entry.value + u'\n';
    }

    // Encoded once at the end; the spaces and line feeds added between the checked texts are
    // ASCII, which Mac OS Roman contains.
    std::optional<QByteArray> bytes = vornik::text::MacRoman::encode(text);
    if (!bytes) // not reached: every part was checked above
        return characterFailure(SequenceFileFailure::Kind::CharacterNotInMacRoman, {},
                                Messages::tr("the sequence"));
    return {std::move(*bytes), std::nullopt};
}

} // namespace vornik::sequence
