#pragma once

#include <QString>
#include <QStringView>

namespace vornik::panels {

// How hard a password is to guess, as the zxcvbn estimator sees it: it looks
// for dictionary words, names, keyboard walks, repeats, sequences and dates
// and rates what remains, so "Password1" counts as weak however many classes
// of characters it mixes.
struct PasswordStrength
{
    enum class Level
    {
        None,      // nothing typed
        VeryWeak,  // below 28 bits
        Weak,      // below 40 bits
        Fair,      // below 65 bits
        Good,      // below 100 bits
        Excellent, // 100 bits or more
    };

    Level level = Level::None;
    // The base-2 logarithm of the guesses the estimate expects an attacker
    // to need.
    double bits = 0;
    // More characters than the estimate reads: only the first
    // ratedCharacters were rated.
    bool longerThanRated = false;

    // The characters handed to the estimator at most. Its cost grows fast
    // with the length, and it runs at every key typed.
    static constexpr qsizetype ratedCharacters = 100;

    // The estimate for a password. Nothing of the password is kept, logged
    // or shown: the UTF-8 copy handed to the estimator is overwritten before
    // this returns, and the estimator is asked for no details of its matches,
    // which would hold parts of it.
    [[nodiscard]] static PasswordStrength of(QStringView password);

    // The level for an estimate of so many bits.
    [[nodiscard]] static Level levelForBits(double bits);

    // The level's name as the window shows it ("very weak", "excellent"),
    // translated; empty for None.
    [[nodiscard]] static QString levelName(Level level);

    // The level alone, "Strength: fair"; empty when nothing is typed.
    [[nodiscard]] QString levelLine() const;

    // The short line shown beside the password field, such as
    // "Strength: fair (52 bits)"; empty when nothing is typed.
    [[nodiscard]] QString description() const;
};

} // namespace vornik::panels
