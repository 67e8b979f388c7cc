#pragma once

#include <QString>

namespace vornik::sequence {

// Why a sequence file could not be read or written. Each kind comes with
// the details its message names; message() is the sentence for the failure
// sheet.
struct SequenceFileFailure
{
    enum class Kind
    {
        // Reading
        Unreadable,             // the file could not be opened or read
        NotARegularFile,        // detail: what it is instead (fileTypeDescription)
        TooLarge,               // larger than maximumSequenceFileSize
        NotWellFormed,          // detail: the parser's message; line, column
        HasDocumentType,        // a DTD; line, column
        NestedTooDeeply,        // line, column
        NotASequenceFile,       // detail: the root element's name (empty: none)
        StartingNumberNotText,  // "StartingNumber" holds no lone text
        SequenceNotAList,       // "NumericalMathematicalSequence" holds a text
        MissingItem,            // detail: the item name looked for
        ItemWithoutOperation,   // detail: the item name
        ItemWithoutValue,       // detail: the item name
                                // Writing
        CharacterNotInXml,      // detail: the character; place: where it is
        CharacterNotInMacRoman, // detail: the character; place: where it is
        WriteFailed,            // detail: the system's reason
    };

    Kind kind = Kind::Unreadable;
    QString path;   // the file read or written
    QString detail; // see the kinds
    QString place;  // for a character: "the starting number", "the value of entry 3", ...
    qint64 line = 0;
    qint64 column = 0;

    QString message() const;
};

// "a folder", "a named pipe": what a file that is not a regular file is,
// from its type bits (st_mode).
QString fileTypeDescription(unsigned mode);

} // namespace vornik::sequence
