#pragma once

#include <QByteArrayList>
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

    // Paths as the file system's bytes (command-line arguments need not be
    // UTF-8); a relative path counts from the current folder. One file
    // named *.crypt is offered for decryption, any other for encryption;
    // several, or a folder, are offered as a batch (BatchPlan::byNames says
    // which way).
    void offer(const QByteArrayList& paths);

private:
    void run(const QByteArrayList& paths);

    QPointer<panels::PendingFileBanner> m_banner;
    panels::FileCommands* m_commands;
    QPointer<QLineEdit> m_passwordField;
};

} // namespace vornik::app
