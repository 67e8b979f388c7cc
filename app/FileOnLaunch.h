#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/ToolPaths.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace vornik::cipher {
class PlanJob;
} // namespace vornik::cipher

namespace vornik::panels {
class FileCommands;
class PendingFileBanner;
} // namespace vornik::panels

namespace vornik::app {

// The files the program was started with (vornik FILE..., as a file manager
// opens .crypt files): the window offers them in its strip and gives the
// password field the focus; once the user confirms, the file commands take
// them the way they take dropped files, with their own checks, questions,
// progress and result lines (several files or a folder as one batch). What
// the strip promises is planned as the run is (off the GUI thread, the
// destinations named by CRYPT).
class FileOnLaunch : public QObject
{
    Q_OBJECT

public:
    FileOnLaunch(cipher::ToolPaths tools, panels::PendingFileBanner* banner,
                 panels::FileCommands* commands, QLineEdit* passwordField,
                 QObject* parent = nullptr);
    ~FileOnLaunch() override;

    // Paths as the file system's bytes (command-line arguments need not be
    // UTF-8); a relative path counts from the current folder. In the
    // direction asked for (vornik --encrypt or --decrypt), or without one:
    // one file named *.crypt or *.age is offered for decryption, any other for
    // encryption; several, or a folder, are offered as a batch
    // (BatchPlan::select says which way and which files). The strip shows
    // once they have been planned.
    void offer(const QByteArrayList& paths,
               std::optional<cipher::CipherDirection> direction = std::nullopt);

signals:
    // The strip shows what was offered (or that nothing was found).
    void offered();

private:
    void planned(const cipher::BatchPlan& plan);
    void notPlanned(const QString& reason);
    void run(const QByteArrayList& paths);

    QPointer<panels::PendingFileBanner> m_banner;
    panels::FileCommands* m_commands;
    QPointer<QLineEdit> m_passwordField;
    cipher::PlanJob* m_planning = nullptr;
    QByteArrayList m_offered;
    // The direction asked for with the files on offer, if any.
    std::optional<cipher::CipherDirection> m_direction;
    bool m_oneFile = false;
};

} // namespace vornik::app
