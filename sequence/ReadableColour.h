#pragma once

#include <QColor>

namespace vornik::sequence {

// The contrast ratio of two colours as the accessibility guidelines define
// it: (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 to 21.
double contrastRatio(const QColor& first, const QColor& second);

// The colour with its hue and saturation kept and its lightness moved (darker
// on a light background, lighter on a dark one) just far enough to reach the
// contrast against the background; unchanged when it already does.
QColor readableOn(const QColor& colour, const QColor& background, double minimumContrast = 4.5);

} // namespace vornik::sequence
