/*
 * Turns an encryption format into CRYPT's command-line options and into the extension of its
 * files.
 */
#include "cipher/EncryptionFormat.h"

#include "tools/crypt/LineProtocol.h"

namespace vornik::cipher {

namespace {

QString option(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QStringList formatOptions(EncryptionFormat format)
{
    if (format == EncryptionFormat::Native)
        return {};
    // Option and value are two list entries, because joined in one string they would reach CRYPT
    // as a single argument.
    return {option(crypt::protocol::kFormatOption), option(crypt::protocol::kAgeFormat)};
}

QByteArray encryptedExtension(EncryptionFormat format)
{
    return format == EncryptionFormat::Age ? QByteArrayLiteral(".age")
                                           : QByteArrayLiteral(".crypt");
}

} // namespace vornik::cipher
