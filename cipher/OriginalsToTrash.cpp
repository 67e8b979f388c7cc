#include "cipher/OriginalsToTrash.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QThread>

namespace vornik::cipher {

namespace {

// Why the original must stay, or none when it may go.
std::optional<KeptReason> reasonToKeep(const EncryptedOriginal& file)
{
    const std::optional<FileStamp> result = stampOf(file.result);
    if (!result || !result->isRegularFile || file.result == file.original)
        return KeptReason::ResultGone;
    const std::optional<FileStamp> now = stampOf(file.original);
    if (!now)
        return KeptReason::Gone;
    if (!now->isRegularFile)
        return KeptReason::NotRegular;
    if (now->size != file.planned.size || now->modified != file.planned.modified)
        return KeptReason::Changed;
    // Qt's Trash takes a name as text: a name whose bytes do not come back
    // the same from text would have another file moved, or none.
    if (QFile::encodeName(QFile::decodeName(file.original)) != file.original)
        return KeptReason::NameNotText;
    return std::nullopt;
}

// The home folder's Trash (under the data folder, ~/.local/share), made as
// the freedesktop.org Trash standard says where it is missing. Qt 6.4
// moves a file into "files" under the current folder when it finds no
// Trash it can make: never let it come to that.
bool homeTrashIsThere()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return false;
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir(data).exists() && !(QDir().mkpath(data) && QFile::setPermissions(data, ownerOnly)))
        return false;
    const QString trash = data + QStringLiteral("/Trash");
    for (const QString& folder :
         {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (!QDir(folder).exists() && !QDir().mkdir(folder, ownerOnly))
            return false;
    }
    return true;
}

} // namespace

OriginalsToTrash::OriginalsToTrash(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<TrashOutcome>();
}

OriginalsToTrash::~OriginalsToTrash()
{
    if (!m_thread)
        return;
    stop();
    m_thread->wait();
    delete m_thread;
}

QList<EncryptedOriginal> OriginalsToTrash::offeredBy(const BatchReport& report)
{
    if (report.direction != CipherDirection::Encrypt || !report.succeeded() ||
        report.done.isEmpty())
        return {};
    QHash<QByteArray, const PlannedFile*> planned;
    for (const PlannedFile& file : report.planned)
        planned.insert(file.source, &file);
    QList<EncryptedOriginal> offered;
    offered.reserve(report.done.size());
    for (const WrittenFile& written : report.done) {
        const PlannedFile* file = planned.value(written.source);
        // Every result was checked on disk as the run ended; one the report
        // cannot tie to its plan is never offered.
        if (!file || written.written.isEmpty())
            return {};
        offered << EncryptedOriginal{written.source, written.written,
                                     FileStamp{file->size, file->modified, true}};
    }
    return offered;
}

TrashOutcome OriginalsToTrash::moveNow(const QList<EncryptedOriginal>& originals,
                                       const std::atomic<bool>* stopped)
{
    TrashOutcome outcome;
    const bool trashIsThere = !originals.isEmpty() && homeTrashIsThere();
    for (const EncryptedOriginal& file : originals) {
        if (!trashIsThere) {
            outcome.kept << KeptOriginal{file.original, KeptReason::NoTrash};
            continue;
        }
        if (stopped && stopped->load()) {
            outcome.kept << KeptOriginal{file.original, KeptReason::Stopped};
            continue;
        }
        if (const std::optional<KeptReason> reason = reasonToKeep(file)) {
            outcome.kept << KeptOriginal{file.original, *reason};
            continue;
        }
        if (QFile::moveToTrash(QFile::decodeName(file.original)))
            outcome.moved << file.original;
        else
            outcome.kept << KeptOriginal{file.original, KeptReason::Refused};
    }
    return outcome;
}

void OriginalsToTrash::start(const QList<EncryptedOriginal>& originals)
{
    if (m_thread)
        return;
    m_outcome = std::make_shared<TrashOutcome>();
    m_stopped = std::make_shared<std::atomic<bool>>(false);
    m_thread = QThread::create([outcome = m_outcome, stopped = m_stopped, originals] {
        *outcome = moveNow(originals, stopped.get());
    });
    m_thread->setObjectName(QStringLiteral("Trash"));
    connect(m_thread, &QThread::finished, this, &OriginalsToTrash::workEnded);
    m_thread->start();
}

void OriginalsToTrash::stop()
{
    if (m_stopped)
        m_stopped->store(true);
}

void OriginalsToTrash::workEnded()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const TrashOutcome outcome = std::move(*m_outcome);
    m_outcome.reset();
    m_stopped.reset();
    emit finished(outcome);
}

} // namespace vornik::cipher
