#pragma once

#include "cipher/BatchReport.h"
#include "cipher/CipherDirection.h"
#include "cipher/FileStatusLines.h"
#include "cipher/OriginalsToTrash.h"

#include <optional>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace vornik::cipher {

// Every sentence the file commands say about files, for one file and for a
// batch alike: the lines of the two text views, the status bar's line, the
// failure sheet's text, and what is said when nothing ran. The lines that
// report a file's success ("Encrypting file: ...", "Encrypted to file: ...")
// are a fixed format that users and scripts may read: they stay English in
// every language.
class FileOutcomeText
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileOutcomeText)

public:
    // How a run ended, as the two views' texts; none when the views are to
    // stay as they are (nothing could even be planned).
    static std::optional<FileStatusLines> viewLines(const BatchReport& report);
    // The same in the status bar's one line.
    static QString statusLine(const BatchReport& report);
    // What the failure sheet says for a file that was not written, or for
    // a run that could not be planned; empty when the run calls for no
    // sheet (a batch's own failures, a success, a Cancel).
    static QString failureSheetText(const BatchReport& report);
    // The desktop notification's summary after a long run.
    // The title of the notice of a finished run: whether files failed.
    static QString finishedSummary(const BatchReport& report);
    // What the progress dialog says a run is doing: the file ("Encrypting
    // “notes.txt”…"), or a batch's number of files.
    static QString runningFile(CipherDirection direction, const QByteArray& source);
    static QString runningFiles(CipherDirection direction, qsizetype count);
    // What the progress dialog says while the files are looked for.
    static QString planning();
    static QString filesFound(int count);

    // What is said when nothing ran. direction: none for a command that
    // takes its direction from the names (a drop, the strip).
    static QString noPassword(std::optional<CipherDirection> direction);
    // A file command found the sequence method chosen and chose the
    // password method, whose password files are encrypted with.
    static QString passwordMethodChosen();
    static QString noneChosen(CipherDirection direction);
    static QString planningCancelled();
    // A question before the run was answered with Cancel.
    static QString cancelledBeforeRun(CipherDirection direction);
    static QString notThere(CipherDirection direction, const QByteArray& source);
    static QString alreadyEncrypted(const QByteArray& source);
    static FileStatusLines alreadyEncryptedLines(const QByteArray& source);
    static QString notNamedCrypt(const QByteArray& source);
    static QString kept(CipherDirection direction, const QByteArray& destination);
    // Why one file chosen on its own was not run: the failure's detail.
    static QString notRegularFile(const QByteArray& source);
    static QString cannotBeRead(const QByteArray& source);
    // A name shown as text that several files' names read as.
    static QString cannotTellWhich(const QString& shownPath);
    // Why planning failed before anything ran (the cipher program missing).
    static QString notPlanned(std::optional<CipherDirection> direction, const QString& reason);

    // The password typed to confirm was another: the status line, and the
    // failure sheet's reason.
    static QString passwordsDiffer();
    static QString passwordsDifferReason();

    // The offer after a verified encryption of `count` files, and what it
    // does, in more words.
    static QString moveOriginalsToTrash(qsizetype count);
    static QString moveOriginalsToTrashDetail(qsizetype count);
    // While the originals go.
    static QString movingToTrash(qsizetype count);
    // How the move ended: the status line, and the lines that follow the
    // run's in the destination view (each original moved, and each kept
    // with its reason).
    static QString trashStatusLine(const TrashOutcome& outcome);
    static QString trashLines(const TrashOutcome& outcome);
    static QString keptReason(KeptReason reason);
};

} // namespace vornik::cipher
