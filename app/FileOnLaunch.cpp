#include "app/FileOnLaunch.h"

#include "cipher/BatchPlan.h"
#include "cipher/FileRun.h"
#include "cipher/NativeFileNames.h"
#include "panels/FileCommands.h"
#include "panels/PendingFileBanner.h"

#include <QLineEdit>

namespace vornik::app {

FileOnLaunch::FileOnLaunch(panels::PendingFileBanner* banner, panels::FileCommands* commands,
                           QLineEdit* passwordField, QObject* parent)
    : QObject(parent), m_banner(banner), m_commands(commands), m_passwordField(passwordField)
{
    connect(banner, &panels::PendingFileBanner::confirmed, this, &FileOnLaunch::run);
}

void FileOnLaunch::offer(const QByteArrayList& paths)
{
    if (paths.isEmpty())
        return;
    QByteArrayList absolute;
    for (const QByteArray& path : paths)
        absolute << cipher::absoluteNativePath(path);
    const cipher::NativeFileStatus first = cipher::statusOf(absolute.first());
    if (absolute.size() == 1 && !first.isDirectory) {
        if (!first.exists) {
            m_banner->offerMissing(cipher::shownFileName(absolute.first()));
        } else {
            const cipher::FileRun file = cipher::FileRun::forNativeName(absolute.first());
            m_banner->offer(file.direction, file.sourceBytes(), file.destinationBytes(),
                            m_passwordField);
        }
    } else {
        QStringList shown;
        for (const QByteArray& path : std::as_const(absolute))
            shown << cipher::shownFileName(path);
        const cipher::BatchPlan plan = cipher::BatchPlan::byNames(shown);
        m_banner->offerSeveral(absolute, plan.direction(), plan.size(), m_passwordField);
    }
    if (m_passwordField)
        m_passwordField->setFocus(Qt::OtherFocusReason);
}

// The paths by value: withdrawing the offer clears the banner's own.
void FileOnLaunch::run(const QByteArrayList& paths)
{
    const QByteArrayList offered = paths;
    if (offered.size() == 1 && !cipher::statusOf(offered.first()).exists) {
        // Gone since the window opened: say so rather than do nothing.
        m_banner->offerMissing(cipher::shownFileName(offered.first()));
        return;
    }
    // Without a password the commands present their sheet; the offer stays
    // for the next try. With one, the command takes over from here.
    if (m_passwordField && !m_passwordField->text().isEmpty())
        m_banner->withdraw();
    m_commands->openPaths(offered);
}

} // namespace vornik::app
