/*
 * Turns a recorded failure into one translated sentence for the user. The kind picks the sentence
 * and the other fields fill its placeholders, so whoever reports a failure must first set the
 * fields its kind uses. The phrase for a file's type is made earlier, when the reader turns the
 * file down, and travels in the detail field.
 */
#include "sequence/SequenceFileFailure.h"

#include "sequence/SequenceFileLimits.h"
#include "text/CodePoints.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <sys/stat.h>

namespace vornik::sequence {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    // If this context differs from the catalogue's, tr() finds no translation and returns the
    // English source text.
    Q_DECLARE_TR_FUNCTIONS(vornik::sequence::SequenceFileFailure)
};

} // namespace

QString fileTypeDescription(unsigned mode)
{
    // The mask drops the permission bits, so a pipe with mode 0010644 compares as 0010000,
    // S_IFIFO. A regular file would fall to the default; callers test S_ISREG first.
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return Messages::tr("a folder");
    case S_IFIFO:
        return Messages::tr("a named pipe");
    case S_IFCHR:
    case S_IFBLK:
        return Messages::tr("a device");
    case S_IFSOCK:
        return Messages::tr("a socket");
    default:
        return Messages::tr("a special file");
    }
}

QString SequenceFileFailure::message() const
{
    const QString name = QFileInfo(path).fileName();
    const QString unchanged = Messages::tr("Nothing was changed.");
    switch (kind) {
    case Kind::Unreadable:
        // One call sets in both strings in a single pass, so a "%2" within the file name stays as
        // it is.
        return Messages::tr("The file “%1” could not be read (%2).").arg(name, detail);
    case Kind::NotARegularFile:
        return Messages::tr("The file “%1” was not read: it is %2, not a regular file. %3")
            .arg(name, detail, unchanged);
    // The limit is shown, here 1024 KiB, because reading stops one byte past it and the real size
    // is not recorded.
    case Kind::TooLarge:
        return Messages::tr(
                   "The file “%1” is larger than %2 KiB, too large for a sequence file. %3")
            .arg(name)
            .arg(maximumSequenceFileSize / 1024)
            .arg(unchanged);
    case Kind::NotWellFormed:
        return Messages::tr("The file “%1” is not well-formed XML at line %2, column %3: %4 %5")
            .arg(name)
            .arg(line)
            .arg(column)
            .arg(detail, unchanged);
    case Kind::HasDocumentType:
        return Messages::tr(
                   "The file “%1” holds a document type declaration (line %2), which a sequence "
                   "file never has. %3")
            .arg(name)
            .arg(line)
            .arg(unchanged);
    // The parser accepts 32 nested elements and refuses the 33rd, which matches "more than 32".
    case Kind::NestedTooDeeply:
        return Messages::tr(
                   "The file “%1” nests its elements more than %2 deep (line %3), far more than a "
                   "sequence file does. %4")
            .arg(name)
            .arg(maximumElementDepth)
            .arg(line)
            .arg(unchanged);
    // An empty detail means the document had no element to name, so the sentence must not quote
    // one.
    case Kind::NotASequenceFile:
        if (detail.isEmpty())
            return Messages::tr("The file “%1” is not a sequence file: it has no root element. %2")
                .arg(name, unchanged);
        return Messages::tr("The file “%1” is not a sequence file: its root element is “%2”, not "
                            "“Vornik”. %3")
            .arg(name, detail, unchanged);
    case Kind::StartingNumberNotText:
        return Messages::tr("The starting number in “%1” is not a text. %2").arg(name, unchanged);
    case Kind::SequenceNotAList:
        return Messages::tr("The sequence in “%1” holds a text instead of its items. %2")
            .arg(name, unchanged);
    // With Item00 and Item02 present, the reader counts two children, looks for Item01 second and
    // reports that name.
    case Kind::MissingItem:
        return Messages::tr("The sequence in “%1” lacks its item “%2”: its items are numbered from "
                            "“Item00” on without a gap. %3")
            .arg(name, detail, unchanged);
    case Kind::ItemWithoutOperation:
        return Messages::tr("The item “%2” in “%1” has no “Operation” text. %3")
            .arg(name, detail, unchanged);
    // An empty or blank value does not end here, since the reader takes it as the value; a blank
    // operation does fail.
    case Kind::ItemWithoutValue:
        return Messages::tr("The item “%2” in “%1” has no “Value” text. %3")
            .arg(name, detail, unchanged);
    // The detail must be the character itself, as its label is made here.
    case Kind::CharacterNotInXml:
        return Messages::
            tr("The sequence was not written to “%1”: %2 holds %3, a character that an XML file "
               "cannot hold.")
                .arg(name, place, vornik::text::codePointLabel(detail));
    case Kind::CharacterNotInMacRoman:
        return Messages::tr(
                   "The sequence was not written to “%1”: %2 holds the character “%3” (%4), which "
                   "a plain-text sequence file in Mac OS Roman cannot hold.")
            .arg(name, place, detail, vornik::text::codePointLabel(detail));
    case Kind::WriteFailed:
        return Messages::tr(
                   "The sequence could not be written to “%1” (%2). Any earlier file there is "
                   "unchanged.")
            .arg(name, detail);
    }
    // Reached only if kind holds a value outside the enumeration.
    return {};
}

} // namespace vornik::sequence
