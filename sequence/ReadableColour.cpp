/*
 * Moves a colour's lightness until it stands out enough from a background. readableOn() measures
 * with contrastRatio() and, when that falls short, searches by halving between the colour's own
 * lightness and black or white.
 */
#include "sequence/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace vornik::sequence {

namespace {

double linearChannel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

QColor withLightness(const QColor& colour, double lightness)
{
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF())
        .toRgb();
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Ordering the luminances makes the ratio independent of the argument order. White and black
    // give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double minimumContrast)
{
    if (contrastRatio(colour, background) >= minimumContrast)
        return colour;
    // Towards black on a light background, towards white on a dark one; the
    // far end always reaches 4.5:1 against any background on its side.
    const bool darken = relativeLuminance(background) > 0.18;
    // If even black or white misses a higher minimum, each test fails and this end is returned
    // unchanged.
    double reaching = darken ? 0.0 : 1.0;
    double failing = colour.toHsl().lightnessF();
    // 24 halvings narrow the range to less than a ten-millionth.
    for (int step = 0; step < 24; ++step) {
        const double middle = (reaching + failing) / 2;
        if (contrastRatio(withLightness(colour, middle), background) >= minimumContrast)
            reaching = middle;
        else
            failing = middle;
    }
    // The passing side is returned, since the failing one would just miss the contrast.
    return withLightness(colour, reaching);
}

} // namespace vornik::sequence
