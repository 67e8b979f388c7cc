#pragma once

#include <QString>

namespace vornik::cipher {

// What the file commands write into the two text views when they are done:
// each text replaces its view's text (the source view first), every line
// ending in a line feed. FileOutcomeText makes them.
struct FileStatusLines
{
    QString sourceLine;
    QString destinationLine;

    bool operator==(const FileStatusLines&) const = default;
};

} // namespace vornik::cipher
