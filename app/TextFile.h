#pragma once

#include <optional>
#include <QCoreApplication>
#include <QString>

namespace vornik::app {

// Texts read from and written to files, for the File menu's Open Text… and
// Save Result As….
class TextFile
{
    Q_DECLARE_TR_FUNCTIONS(vornik::app::TextFile)

public:
    // Larger files are files to encrypt as files, not texts to show.
    static constexpr qint64 maximumBytes = 16 * 1024 * 1024;

    struct Read
    {
        std::optional<QString> text;
        QString failure; // a sentence naming the file and the reason, when there is no text
    };

    // The text in a file: UTF-8 when the bytes are UTF-8, else Mac OS
    // Roman, which has a character for every byte (so an encrypted text's
    // text form reads as it is). Only a regular file is opened, so a pipe or
    // a device never blocks the window; a file larger than maximumBytes, one
    // holding a zero byte, and an encrypted file in the binary form are
    // refused with their reason.
    static Read read(const QString& path);

    // Writes the text in UTF-8, in one step: a failure leaves an existing
    // file as it was. The file is readable by its owner alone, since a
    // result may be a decrypted text. The reason when it fails.
    [[nodiscard]] static std::optional<QString> write(const QString& path, const QString& text);
};

} // namespace vornik::app
