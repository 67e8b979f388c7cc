#include "panels/PasswordStrength.h"

#include <cmath>
#include <QByteArray>
#include <QCoreApplication>
#include <string.h> // explicit_bzero
#include <zxcvbn.h>

namespace vornik::panels {

namespace {

// The context under which the translation catalogue holds these texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::panels::PasswordStrength)
};

// The password's first characters, as many as the estimator reads, never
// ending in the first half of a surrogate pair.
QStringView ratedPart(QStringView password)
{
    qsizetype length = std::min(password.size(), PasswordStrength::ratedCharacters);
    if (length < password.size() && length > 0 && password.at(length - 1).isHighSurrogate())
        --length;
    return password.first(length);
}

// The estimator's input: the text as UTF-8 in a buffer of its own, which is
// overwritten when it goes, whatever path leaves the estimate.
class WipedUtf8
{
public:
    explicit WipedUtf8(QStringView text) : m_bytes(text.toUtf8()) {}
    ~WipedUtf8()
    {
        // The bytes belong to this buffer alone (toUtf8 made them), so
        // writing through data() changes no other copy.
        explicit_bzero(m_bytes.data(), size_t(m_bytes.size()));
    }
    WipedUtf8(const WipedUtf8&) = delete;
    WipedUtf8& operator=(const WipedUtf8&) = delete;

    const char* data() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

} // namespace

PasswordStrength PasswordStrength::of(QStringView password)
{
    if (password.isEmpty())
        return {};
    const QStringView rated = ratedPart(password);
    double bits = 0;
    {
        const WipedUtf8 input(rated);
        // No list of words of the user's own, and no details of the
        // matches: the details would name the password's parts.
        bits = ZxcvbnMatch(input.data(), nullptr, nullptr);
    }
    if (!std::isfinite(bits) || bits < 0)
        bits = 0;
    return {levelForBits(bits), bits, rated.size() < password.size()};
}

PasswordStrength::Level PasswordStrength::levelForBits(double bits)
{
    if (bits < 28)
        return Level::VeryWeak;
    if (bits < 40)
        return Level::Weak;
    if (bits < 65)
        return Level::Fair;
    if (bits < 100)
        return Level::Good;
    return Level::Excellent;
}

QString PasswordStrength::levelName(Level level)
{
    switch (level) {
    case Level::None:
        return {};
    case Level::VeryWeak:
        return Messages::tr("very weak");
    case Level::Weak:
        return Messages::tr("weak");
    case Level::Fair:
        return Messages::tr("fair");
    case Level::Good:
        return Messages::tr("good");
    case Level::Excellent:
        return Messages::tr("excellent");
    }
    return {};
}

QString PasswordStrength::levelLine() const
{
    if (level == Level::None)
        return {};
    return Messages::tr("Strength: %1").arg(levelName(level));
}

QString PasswordStrength::description() const
{
    if (level == Level::None)
        return {};
    const int wholeBits = int(std::floor(bits));
    if (longerThanRated)
        return Messages::tr("Strength: %1 (long; %2 bits in the first %3 characters)")
            .arg(levelName(level))
            .arg(wholeBits)
            .arg(ratedCharacters);
    return Messages::tr("Strength: %1 (%2 bits)").arg(levelName(level)).arg(wholeBits);
}

} // namespace vornik::panels
