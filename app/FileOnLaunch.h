#pragma once

#include "cipher/FileRun.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace vornik::panels {
class FileCommands;
class PendingFileBanner;
} // namespace vornik::panels

namespace vornik::app {

// The file the program was started with (vornik FILE, as a file manager
// opens a .crypt file): the window offers it in its strip and gives the
// password field the focus; once the user confirms, the file commands take
// it the way they take a dropped file, with their own checks, replace
// question, progress and result lines.
class FileOnLaunch : public QObject
{
    Q_OBJECT

public:
    FileOnLaunch(panels::PendingFileBanner* banner, panels::FileCommands* commands,
                 QLineEdit* passwordField, QObject* parent = nullptr);

    // A name ending in ".crypt" is offered for decryption, any other for
    // encryption; a relative path counts from the current folder.
    void offer(const QString& path);
    // The same for a path as the file system holds it (its bytes need not
    // be UTF-8).
    void offer(const QByteArray& nativePath);

private:
    void run(cipher::FileRun file);

    QPointer<panels::PendingFileBanner> m_banner;
    panels::FileCommands* m_commands;
    QPointer<QLineEdit> m_passwordField;
};

} // namespace vornik::app
