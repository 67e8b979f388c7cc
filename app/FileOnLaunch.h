#pragma once

#include "cipher/FileRun.h"

#include <optional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace vornik::panels {
class FileCommands;
class PendingFileBanner;
} // namespace vornik::panels

namespace vornik::app {

// The files the program was started with (vornik FILE..., as a file manager
// opens .crypt files): the window offers them in its strip and gives the
// password field the focus; once the user confirms, the file commands take
// them the way they take dropped files, with their own checks, questions,
// progress and result lines (several files or a folder as one batch).
class FileOnLaunch : public QObject
{
    Q_OBJECT

public:
    FileOnLaunch(panels::PendingFileBanner* banner, panels::FileCommands* commands,
                 QLineEdit* passwordField, QObject* parent = nullptr);

    // The files for the direction asked for (vornik --encrypt or
    // --decrypt), or without one by their names: a name ending in ".crypt"
    // is offered for decryption, any other for encryption. A relative path
    // counts from the current folder. Several, or a folder, are offered as a
    // batch (BatchPlan says which files, and which way without a direction).
    void offer(const QStringList& paths,
               std::optional<cipher::CipherDirection> direction = std::nullopt);
    // One file, by the bytes the file system holds (a command-line
    // argument, which need not be UTF-8).
    void offerNative(const QByteArray& nativePath,
                     std::optional<cipher::CipherDirection> direction = std::nullopt);

private:
    void run(cipher::FileRun file);
    void runSeveral(QStringList paths);

    QPointer<panels::PendingFileBanner> m_banner;
    panels::FileCommands* m_commands;
    QPointer<QLineEdit> m_passwordField;
    // The direction of the batch on offer, when one was asked for.
    std::optional<cipher::CipherDirection> m_direction;
};

} // namespace vornik::app
