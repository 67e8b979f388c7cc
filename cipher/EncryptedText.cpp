#include "cipher/EncryptedText.h"

#include <array>
#include <QByteArray>
#include <QString>

namespace vornik::cipher {

namespace {

// The sizes that docs/FORMAT.md gives. Native format: the header after its
// magic (version 1 and 2), and the tag that seals every chunk, the last
// (possibly empty) one too. OpenSSL-compatible format: the magic and the
// salt, then whole AES blocks, at least one for the padding.
constexpr qsizetype magicSize = 8;
constexpr qsizetype nativeHeaderAfterMagicV1 = 1 + 4 + 4 + 16;
constexpr qsizetype nativeHeaderAfterMagicV2 = nativeHeaderAfterMagicV1 + 32;
constexpr qsizetype nativeTagSize = 16;
constexpr qsizetype openSslSaltSize = 8;
constexpr qsizetype aesBlockSize = 16;

constexpr QLatin1String nativeMagic("Salted-V");
constexpr QLatin1String openSslMagic("Salted__");
constexpr QLatin1String openSslBase64Start("U2FsdGVkX1");
constexpr QLatin1String ageArmorBegin("-----BEGIN AGE ENCRYPTED FILE-----");
constexpr QLatin1String ageArmorEnd("-----END AGE ENCRYPTED FILE-----");
constexpr QLatin1String ageIntroduction("age-encryption.org/");
// The shortest age file: the version line (22 bytes), a stanza of one
// one-character argument and an empty body ("-> x\n\n", 6), the MAC line
// (48), the payload nonce (16) and one empty chunk's tag (16).
constexpr qsizetype ageMinimumSize = 22 + 6 + 48 + 16 + 16;

// What the decoder skips anywhere in the base64.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// What a character is to the base64 reader.
enum class Base64Class : unsigned char
{
    Other,
    Space,
    Letter,
    Padding,
};

// Looked up, not compared: in the base64 of random bytes, which range a
// letter falls in cannot be predicted, and the comparisons took twice as
// long on a large text (31 ms against 14 ms for 14 million characters).
constexpr std::array<Base64Class, 128> base64Classes = [] {
    std::array<Base64Class, 128> classes{};
    for (char c = 'A'; c <= 'Z'; ++c)
        classes[std::size_t(c)] = Base64Class::Letter;
    for (char c = 'a'; c <= 'z'; ++c)
        classes[std::size_t(c)] = Base64Class::Letter;
    for (char c = '0'; c <= '9'; ++c)
        classes[std::size_t(c)] = Base64Class::Letter;
    classes[std::size_t('+')] = Base64Class::Letter;
    classes[std::size_t('/')] = Base64Class::Letter;
    classes[std::size_t('=')] = Base64Class::Padding;
    for (const char c : {' ', '\t', '\r', '\n'})
        classes[std::size_t(c)] = Base64Class::Space;
    return classes;
}();

Base64Class classOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < base64Classes.size() ? base64Classes[u] : Base64Class::Other;
}

struct Base64Body
{
    qsizetype bytes = 0; // how many bytes the base64 stands for
    QByteArray head;     // the first of those bytes, at most headBytes
};

// Reads base64 with white space anywhere and "=" padding only at its end;
// none when anything else is there, or the groups are not whole.
std::optional<Base64Body> readBase64(QStringView text, qsizetype headBytes)
{
    const qsizetype headCharacters = (headBytes + 2) / 3 * 4;
    QByteArray headText;
    qsizetype letters = 0;
    qsizetype padding = 0;
    for (const QChar c : text) {
        switch (classOf(c)) {
        case Base64Class::Space:
            continue;
        case Base64Class::Padding:
            ++padding;
            break;
        case Base64Class::Letter:
            if (padding != 0)
                return std::nullopt;
            ++letters;
            break;
        case Base64Class::Other:
            return std::nullopt;
        }
        if (headText.size() < headCharacters)
            headText.append(char(c.unicode()));
    }
    const qsizetype characters = letters + padding;
    if (characters == 0 || characters % 4 != 0 || padding > 2)
        return std::nullopt;
    Base64Body body;
    body.bytes = characters / 4 * 3 - padding;
    body.head = QByteArray::fromBase64(headText).left(headBytes);
    return body;
}

bool announcesMagic(QStringView text, QLatin1String magic)
{
    return text.size() > magicSize && text.startsWith(magic) && isSpace(text[magicSize]);
}

bool announcesNativeText(QStringView text)
{
    return announcesMagic(text, nativeMagic);
}

bool parsesAsNativeText(QStringView text)
{
    // The version byte, first after the magic, says how long the header is.
    const auto body = readBase64(text.mid(magicSize), 1);
    if (!body || body->head.isEmpty())
        return false;
    qsizetype header = 0;
    switch (body->head.at(0)) {
    case 1:
        header = nativeHeaderAfterMagicV1;
        break;
    case 2:
        header = nativeHeaderAfterMagicV2;
        break;
    default:
        return false;
    }
    return body->bytes >= header + nativeTagSize;
}

bool announcesOpenSslText(QStringView text)
{
    return announcesMagic(text, openSslMagic);
}

bool parsesAsOpenSslText(QStringView text)
{
    const auto body = readBase64(text.mid(magicSize), 0);
    return body && body->bytes >= openSslSaltSize + aesBlockSize &&
           (body->bytes - openSslSaltSize) % aesBlockSize == 0;
}

bool announcesOpenSslBase64(QStringView text)
{
    return text.startsWith(openSslBase64Start);
}

bool parsesAsOpenSslBase64(QStringView text)
{
    const auto body = readBase64(text, magicSize);
    return body && body->head == QByteArrayView(openSslMagic.data(), magicSize) &&
           body->bytes >= magicSize + openSslSaltSize + aesBlockSize &&
           (body->bytes - magicSize - openSslSaltSize) % aesBlockSize == 0;
}

// The armor with the white space around it left out, as CRYPT reads it.
QStringView trimmedArmor(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool announcesAgeArmor(QStringView text)
{
    return trimmedArmor(text).startsWith(ageArmorBegin);
}

bool parsesAsAgeArmor(QStringView text)
{
    const QStringView armor = trimmedArmor(text);
    if (!armor.endsWith(ageArmorEnd) || armor.size() < ageArmorBegin.size() + ageArmorEnd.size())
        return false;
    const QStringView inside = armor.sliced(
        ageArmorBegin.size(), armor.size() - ageArmorBegin.size() - ageArmorEnd.size());
    const auto body = readBase64(inside, ageIntroduction.size());
    return body && body->head == QByteArrayView(ageIntroduction.data(), ageIntroduction.size()) &&
           body->bytes >= ageMinimumSize;
}

struct FormRule
{
    EncryptedTextForm form;
    bool (*announces)(QStringView text);
    bool (*parses)(QStringView text);
};

// Every form of an encrypted text that Vornik reads; a new one is a value
// of EncryptedTextForm and one row here. No text is announced by two rows.
constexpr FormRule formRules[] = {
    {EncryptedTextForm::NativeText, announcesNativeText, parsesAsNativeText},
    {EncryptedTextForm::OpenSslText, announcesOpenSslText, parsesAsOpenSslText},
    {EncryptedTextForm::OpenSslBase64, announcesOpenSslBase64, parsesAsOpenSslBase64},
    {EncryptedTextForm::AgeArmor, announcesAgeArmor, parsesAsAgeArmor},
};

const FormRule* ruleAnnouncedBy(QStringView text)
{
    for (const FormRule& rule : formRules) {
        if (rule.announces(text))
            return &rule;
    }
    return nullptr;
}

} // namespace

std::optional<EncryptedTextForm> announcedEncryptedTextForm(QStringView text)
{
    if (const FormRule* rule = ruleAnnouncedBy(text))
        return rule->form;
    return std::nullopt;
}

bool isEncryptedText(QStringView text)
{
    const FormRule* rule = ruleAnnouncedBy(text);
    return rule && rule->parses(text);
}

} // namespace vornik::cipher
