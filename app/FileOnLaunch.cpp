#include "app/FileOnLaunch.h"

#include "cipher/BatchPlan.h"
#include "cipher/FileCipherJob.h"
#include "panels/FileCommands.h"
#include "panels/PendingFileBanner.h"

#include <QFileInfo>
#include <QLineEdit>

namespace vornik::app {

FileOnLaunch::FileOnLaunch(panels::PendingFileBanner* banner, panels::FileCommands* commands,
                           QLineEdit* passwordField, QObject* parent)
    : QObject(parent), m_banner(banner), m_commands(commands), m_passwordField(passwordField)
{
    connect(banner, &panels::PendingFileBanner::confirmed, this, &FileOnLaunch::run);
}

void FileOnLaunch::offer(const QStringList& paths)
{
    QStringList absolutes;
    for (const QString& path : paths)
        absolutes << QFileInfo(path).absoluteFilePath();
    const QString absolute = absolutes.value(0);
    if (absolutes.size() > 1 || QFileInfo(absolute).isDir()) {
        const cipher::BatchPlan plan = cipher::BatchPlan::byNames(absolutes);
        m_banner->offerSeveral(absolutes, plan.direction(), plan.size(), m_passwordField);
    } else if (!QFileInfo::exists(absolute)) {
        m_banner->offerMissing(absolute);
    } else {
        const cipher::CipherDirection direction = cipher::FileCipherJob::hasCryptExtension(absolute)
                                                      ? cipher::CipherDirection::Decrypt
                                                      : cipher::CipherDirection::Encrypt;
        m_banner->offer(absolute, direction,
                        cipher::FileCipherJob::destinationPath(direction, absolute),
                        m_passwordField);
    }
    if (m_passwordField)
        m_passwordField->setFocus(Qt::OtherFocusReason);
}

// The paths by value: withdrawing the offer clears the banner's own.
void FileOnLaunch::run(QStringList paths)
{
    if (paths.size() > 1 || QFileInfo(paths.value(0)).isDir()) {
        if (m_passwordField && !m_passwordField->text().isEmpty())
            m_banner->withdraw();
        m_commands->openFiles(paths);
        return;
    }
    const QString path = paths.value(0);
    if (!QFileInfo::exists(path)) {
        // Gone since the window opened: say so rather than do nothing.
        m_banner->offerMissing(path);
        return;
    }
    // Without a password the commands present their sheet; the offer stays
    // for the next try. With one, the command takes over from here.
    if (m_passwordField && !m_passwordField->text().isEmpty())
        m_banner->withdraw();
    m_commands->openFile(path);
}

} // namespace vornik::app
