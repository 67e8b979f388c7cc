#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace vornik::cipher {

// One line that CRYPT writes on standard output while it works on the files
// of a run (one or many). Files are named by their place in the list,
// counting from 1; the escaped name of the input that follows is for
// scripts and is not read here. The file an "ok" line says was written is.
struct BatchOutputLine
{
    enum class Kind
    {
        Batch,    // "batch COUNT TOTAL": the number of files and their bytes
        Progress, // "progress DONE TOTAL": over the whole batch's bytes
        Started,  // "file N SIZE NAME"
        Done,     // "ok N NAME WRITTEN": the file's output is in place at WRITTEN
        Failed,   // "failed N CODE NAME REASON": nothing was written for it
        Untried,  // "untried N NAME M": not tried, file M failed with the same key
    };

    Kind kind = Kind::Progress;
    qint64 first = 0;   // COUNT, DONE, or the file's place N
    qint64 second = 0;  // TOTAL, SIZE, CODE, or M
    QString reason;     // Failed only: the tool's own words, unescaped
    QByteArray written; // Done only: the file written, unescaped

    bool operator==(const BatchOutputLine&) const = default;

    // Anything that is not one of these lines, exactly, is no line.
    static std::optional<BatchOutputLine> parse(QByteArrayView line);
    // The bytes behind CRYPT's escaped form: "\\" and "\xHH" undone.
    static QByteArray unescape(QByteArrayView escaped);

    // The pieces every line of CRYPT's is made of, for each reader of them:
    // the line cut at its first `count` spaces (the last field keeps the
    // rest); a non-negative decimal number of at most 18 digits; a name
    // exactly as CRYPT escapes it, as its bytes (nothing for a form it never
    // writes, or an empty name).
    static QList<QByteArrayView> fields(QByteArrayView line, int count);
    static std::optional<qint64> decimal(QByteArrayView digits);
    static std::optional<QByteArray> name(QByteArrayView escaped);
};

} // namespace vornik::cipher
