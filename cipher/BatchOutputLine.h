#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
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
};

} // namespace vornik::cipher
