#include "app/FileOnLaunch.h"

#include "cipher/FileOutcomeText.h"
#include "cipher/NativeFileNames.h"
#include "cipher/PlanJob.h"
#include "panels/FileCommands.h"
#include "panels/PendingFileBanner.h"

#include <QLineEdit>

namespace vornik::app {

FileOnLaunch::FileOnLaunch(cipher::ToolPaths tools, panels::PendingFileBanner* banner,
                           panels::FileCommands* commands, QLineEdit* passwordField,
                           QObject* parent)
    : QObject(parent), m_banner(banner), m_commands(commands), m_passwordField(passwordField),
      m_planning(new cipher::PlanJob(std::move(tools), this))
{
    connect(banner, &panels::PendingFileBanner::confirmed, this, &FileOnLaunch::run);
    connect(m_planning, &cipher::PlanJob::finished, this, &FileOnLaunch::planned);
    connect(m_planning, &cipher::PlanJob::failed, this, &FileOnLaunch::notPlanned);
}

FileOnLaunch::~FileOnLaunch() = default;

void FileOnLaunch::offer(const QByteArrayList& paths,
                         std::optional<cipher::CipherDirection> direction)
{
    if (paths.isEmpty() || m_planning->isRunning())
        return;
    m_direction = direction;
    m_offered.clear();
    for (const QByteArray& path : paths)
        m_offered << cipher::absoluteNativePath(path);
    m_oneFile = m_offered.size() == 1 && !cipher::statusOf(m_offered.first()).isDirectory;
    if (m_passwordField)
        m_passwordField->setFocus(Qt::OtherFocusReason);
    if (m_oneFile && !cipher::statusOf(m_offered.first()).exists) {
        m_banner->offerMissing(cipher::shownFileName(m_offered.first()));
        emit offered();
        return;
    }
    // The strip names what the run would write, in the format chosen now.
    m_planning->start(m_offered, m_direction,
                      m_commands ? m_commands->encryptionFormat()
                                 : cipher::EncryptionFormat::Native);
}

void FileOnLaunch::planned(const cipher::BatchPlan& plan)
{
    if (m_oneFile && plan.size() == 1)
        m_banner->offer(plan.direction(), plan.files().first().source,
                        plan.files().first().destination, m_passwordField);
    else if (m_oneFile && plan.skips().missing > 0)
        m_banner->offerMissing(cipher::shownFileName(m_offered.first()));
    // vornik --encrypt x.crypt or --decrypt x: the name says otherwise, and
    // the file is not taken the other way.
    else if (m_oneFile && plan.skips().wrongName > 0)
        m_banner->offerNothing(plan.direction() == cipher::CipherDirection::Encrypt
                                   ? cipher::FileOutcomeText::alreadyEncrypted(m_offered.first())
                                   : cipher::FileOutcomeText::notNamedCrypt(m_offered.first()));
    else
        m_banner->offerSeveral(m_offered, plan.direction(), plan.size(), m_passwordField);
    emit offered();
}

void FileOnLaunch::notPlanned(const QString& reason)
{
    // CRYPT could not say what a run would write: there is nothing to offer.
    m_banner->offerNothing(cipher::FileOutcomeText::notPlanned(std::nullopt, reason));
    emit offered();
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
    m_commands->openPaths(offered, m_direction);
}

} // namespace vornik::app
