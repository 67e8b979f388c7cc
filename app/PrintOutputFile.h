#pragma once

#include <optional>
#include <QString>

namespace vornik::app {

// The file a print to file writes (the printer's output file name), made
// the owner's alone before the printer opens it: the printed text gives a
// secret away as much as the text views do. The printer truncates and
// fills the file afterwards, keeping its mode.
class PrintOutputFile
{
public:
    struct Prepared;

    // Creates the file with mode 0600, or sets an existing regular file's
    // mode to 0600 (a link is followed). Refuses what is not a regular file,
    // without waiting on a named pipe. Gives the reason on failure.
    [[nodiscard]] static Prepared prepare(const QString& path);

    // After a failed print: removes the file if prepare() created it, so
    // that a print that wrote nothing leaves no empty file behind.
    void discard() const;

private:
    QString m_path;
    bool m_created = false;
};

struct PrintOutputFile::Prepared
{
    std::optional<PrintOutputFile> file;
    QString failure; // set exactly when file is not
};

} // namespace vornik::app
