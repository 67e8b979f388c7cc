#pragma once

#include "cipher/BatchReport.h"
#include "cipher/FileStamp.h"

#include <atomic>
#include <memory>
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMetaType>
#include <QObject>

class QThread;

namespace vornik::cipher {

// A file that an encryption has just written a verified result for.
struct EncryptedOriginal
{
    QByteArray original; // absolute, the file system's bytes
    QByteArray result;   // the encrypted file CRYPT wrote and that was found there
    FileStamp planned;   // the original's size and modification when the run was planned

    bool operator==(const EncryptedOriginal&) const = default;
};

// Why an original stays where it is.
enum class KeptReason
{
    Changed,     // its size or modification differ from the plan's: it changed since
    Gone,        // nothing is at its name any more
    NotRegular,  // a link (one chosen by name), or no longer a regular file
    ResultGone,  // its encrypted result is no longer there
    NameNotText, // its name is not text the Trash can be handed without another file's
                 // name standing for it
    Refused,     // the Trash did not take it (a read-only folder, no Trash on its drive)
    Stopped,     // the move was stopped before it came to this one
    NoTrash,     // the home folder's Trash is not there and could not be made
};

struct KeptOriginal
{
    QByteArray original;
    KeptReason reason = KeptReason::Refused;

    bool operator==(const KeptOriginal&) const = default;
};

// What a move to the Trash did: each original moved, or kept and why.
struct TrashOutcome
{
    QByteArrayList moved;
    QList<KeptOriginal> kept;

    bool operator==(const TrashOutcome&) const = default;
};

// Moves the originals of a verified encryption to the desktop's Trash (the
// freedesktop Trash, through QFile::moveToTrash), where the user can still
// restore them: it never deletes nor overwrites anything. An original is
// moved only while its encrypted result is there and it is unchanged since
// the run was planned (same size, same modification time); any other is
// left where it is, and the outcome says why. The move runs on a thread of
// its own (many files take a while); finished() comes on the GUI thread.
class OriginalsToTrash : public QObject
{
    Q_OBJECT

public:
    explicit OriginalsToTrash(QObject* parent = nullptr);
    // Waits for a move under way, which ends after the file it is moving.
    ~OriginalsToTrash() override;

    // The originals a finished run may offer to move: those of an
    // encryption that wrote every planned file, each result having been
    // found on disk. None for anything else (a decryption, a failure, a
    // Cancel).
    static QList<EncryptedOriginal> offeredBy(const BatchReport& report);
    // Moves them now, on the calling thread; once `stopped` holds true, the
    // rest stay.
    static TrashOutcome moveNow(const QList<EncryptedOriginal>& originals,
                                const std::atomic<bool>* stopped = nullptr);

    // Starts moving them and returns at once; ignored while a move is under way.
    void start(const QList<EncryptedOriginal>& originals);
    bool isRunning() const { return m_thread != nullptr; }
    // Stops a move under way after the file it is moving; finished() follows.
    void stop();

signals:
    void finished(const vornik::cipher::TrashOutcome& outcome);

private:
    void workEnded();

    QThread* m_thread = nullptr;
    std::shared_ptr<TrashOutcome> m_outcome;
    std::shared_ptr<std::atomic<bool>> m_stopped;
};

} // namespace vornik::cipher

Q_DECLARE_METATYPE(vornik::cipher::TrashOutcome)
