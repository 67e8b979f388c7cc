#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/BatchReport.h"
#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/ExistingResults.h"
#include "cipher/FileStatusLines.h"
#include "cipher/ToolPaths.h"

#include <chrono>
#include <functional>
#include <optional>
#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vornik::cipher {

class FileBatchJob;
class PlanJob;

// What a file command was asked to work on: files and folders as the file
// system holds their paths, and the direction, unless the names are to
// decide it (a drop, the strip).
struct FileRequest
{
    QByteArrayList paths;
    std::optional<CipherDirection> direction;
    // What an encryption writes.
    EncryptionFormat format = EncryptionFormat::Native;
};

// The decisions of a file command, from what was chosen to what is
// reported, without a widget of its own: it has the run planned off the GUI
// thread (PlanJob: the files, and from CRYPT their destinations and what is
// there), has what would be replaced asked about, runs CRYPT (one file as a
// batch of one: the same call, the same lines), and has the outcome shown,
// said, and (for one file that failed, or a run that could not be planned)
// presented on the failure sheet. An encryption that would write files
// first has its password confirmed. One file chosen on its own keeps its own
// lines. The window supplies the
// questions and the places to report through Host.
class FileCommandFlow : public QObject
{
    Q_OBJECT

public:
    // What the user said when asked to type the password once more.
    enum class Confirmation
    {
        Confirmed, // typed the same again
        Differs,   // typed something else
        Cancelled, // did not answer
    };

    // What the flow needs from the window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Before files are encrypted: the password typed once more, unless
        // the window sees no need (the password is shown). A host without
        // the question goes on.
        virtual void confirmPassword(std::function<void(Confirmation)> answer);
        // Questions: each answer comes once, later, from the event loop.
        virtual void askToReplace(const QByteArray& destination,
                                  std::function<void(bool replace)> answer) = 0;
        // existing: the results that are there already, as the file system
        // names them, in the plan's order; planned: how many are to be written.
        virtual void askAboutExistingResults(const QByteArrayList& existing, qsizetype planned,
                                             std::function<void(ExistingResults)> answer) = 0;
        // Before many files are encrypted in the age format (one scrypt
        // run each): go on, or not. A host without the question goes on.
        virtual void askAboutAgeCost(qsizetype files, std::function<void(bool goOn)> answer);
        // The planning starts now; its progress comes as planningProgressed().
        virtual void planningStarts(const QString& description) = 0;
        // The run starts now; description says what it does.
        virtual void runStarts(const QString& description) = 0;
        virtual void show(const FileStatusLines& lines) = 0;
        virtual void say(const QString& statusLine) = 0;
        virtual void presentFailure(CipherDirection direction, const QString& text) = 0;
    };

    FileCommandFlow(ToolPaths tools, Host* host, QObject* parent = nullptr);
    ~FileCommandFlow() override;

    // Works on what was asked, and emits ended() when done, whatever
    // happened (never from inside start()). password: read when the run
    // starts, after any question, so that it is the field's text then.
    void start(const FileRequest& request, std::function<QString()> password);
    // Stops the planning, or the run: the files done stay, the one under
    // way is not written.
    void cancel();
    bool isActive() const { return m_active; }

signals:
    void planningProgressed(int filesFound);
    void fileStarted(int place, int count, const QString& description);
    void progressed(qint64 done, qint64 total);
    // A run of CRYPT ended, and took this long.
    void runFinished(const vornik::cipher::BatchReport& report, std::chrono::milliseconds elapsed);
    void ended();

private:
    void planned(const BatchPlan& plan);
    void notPlanned(const QString& reason);
    void planningCancelled();
    // One file chosen on its own that the plan left out, or that CRYPT would
    // refuse at once: says why, before any question. Says whether it did.
    bool refusedOneFile(const BatchPlan& plan);
    // An encryption has its password confirmed before anything else is asked.
    void confirmAndGoOn(const BatchReport& plan);
    // The question before many files are encrypted in the age format.
    void weighCostAndGoOn(const BatchReport& plan);
    void askAndRun(const BatchReport& plan);
    void run(const BatchReport& plan);
    void finished(const BatchReport& ran);
    void report(const BatchReport& outcome);
    void end();

    ToolPaths m_tools;
    Host* m_host;
    std::function<QString()> m_password;
    FileRequest m_request;
    bool m_oneFile = false;
    bool m_active = false;
    PlanJob* m_planning = nullptr;
    FileBatchJob* m_job = nullptr;
    QElapsedTimer m_clock;
};

} // namespace vornik::cipher
