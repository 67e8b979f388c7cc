#include "app/FileOnLaunch.h"

#include "cipher/BatchPlan.h"
#include "cipher/NativeFileNames.h"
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
    connect(banner, &panels::PendingFileBanner::confirmedSeveral, this, &FileOnLaunch::runSeveral);
}

namespace {

// What the file commands encrypt in, as the offered file's name is to say.
cipher::EncryptionFormat formatOf(const panels::FileCommands* commands)
{
    return commands ? commands->encryptionFormat() : cipher::EncryptionFormat::Native;
}

} // namespace

void FileOnLaunch::offer(const QStringList& paths)
{
    const cipher::FileRun file = cipher::FileRun::forName(paths.value(0), formatOf(m_commands));
    if (paths.size() > 1 || QFileInfo(file.source).isDir()) {
        QStringList absolute;
        for (const QString& path : paths)
            absolute << QFileInfo(path).absoluteFilePath();
        const cipher::BatchPlan plan = cipher::BatchPlan::byNames(absolute, formatOf(m_commands));
        m_banner->offerSeveral(absolute, plan.direction(), plan.size(), m_passwordField);
        if (m_passwordField)
            m_passwordField->setFocus(Qt::OtherFocusReason);
        return;
    }
    offerNative(file.sourceBytes());
}

void FileOnLaunch::offerNative(const QByteArray& nativePath)
{
    const cipher::FileRun file = cipher::FileRun::forNativeName(nativePath, formatOf(m_commands));
    if (!cipher::statusOf(file.sourceBytes()).exists)
        m_banner->offerMissing(file.source);
    else
        m_banner->offer(file, m_passwordField);
    if (m_passwordField)
        m_passwordField->setFocus(Qt::OtherFocusReason);
}

// The run by value: withdrawing the offer clears the banner's own.
void FileOnLaunch::run(cipher::FileRun file)
{
    if (!cipher::statusOf(file.sourceBytes()).exists) {
        // Gone since the window opened: say so rather than do nothing.
        m_banner->offerMissing(file.source);
        return;
    }
    // Without a password the commands present their sheet; the offer stays
    // for the next try. With one, the command takes over from here.
    if (m_passwordField && !m_passwordField->text().isEmpty())
        m_banner->withdraw();
    m_commands->openFile(file);
}

// The paths by value, as for one file.
void FileOnLaunch::runSeveral(QStringList paths)
{
    if (m_passwordField && !m_passwordField->text().isEmpty())
        m_banner->withdraw();
    m_commands->openFiles(paths);
}

} // namespace vornik::app
