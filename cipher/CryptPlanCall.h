#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/ToolPaths.h"

#include <atomic>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

// One line of CRYPT's plan-only call:
//   plan <n> <name> <destination> absent|exists|blocked
//   failed <n> <status> <name> <reason>
// names escaped as in the batch lines, n counting from 1.
struct PlanLine
{
    qint64 place = 0;
    QByteArray name;                                    // unescaped
    QByteArray destination;                             // plan lines only, unescaped
    DestinationState state = DestinationState::Unknown; // Refused for a failed line
    int status = 0;                                     // failed lines only
    QString reason;                                     // failed lines only

    bool operator==(const PlanLine&) const = default;

    // Anything that is not one of these lines, exactly, is no line.
    static std::optional<PlanLine> parse(QByteArrayView line);
};

// Asks CRYPT what a run on the plan's files would write, and whether
// something is there already: one plan-only call (no password, nothing
// written), the paths as bytes on its standard input. Fills each file's
// destination and state, or says why it could not. Blocks until CRYPT has
// ended: for a worker thread, never the GUI thread.
class CryptPlanCall
{
public:
    enum class Ending
    {
        Planned,
        Failed,    // reason says why
        Cancelled, // CRYPT was stopped
    };
    struct Result
    {
        Ending ending = Ending::Planned;
        QString reason;
    };

    static QStringList arguments(CipherDirection direction,
                                 EncryptionFormat format = EncryptionFormat::Native);
    // Why a plan fails whose lines did not cover its files.
    static QString unansweredReason();
    static QByteArray standardInput(const QByteArrayList& paths);

    [[nodiscard]] static Result run(BatchPlan& plan, const ToolPaths& tools,
                                    const std::atomic<bool>* cancelled = nullptr);
    // The same for some of a plan's files (PlanJob asks for a large plan in
    // parts, several at once).
    [[nodiscard]] static Result run(CipherDirection direction, QList<PlannedFile>& files,
                                    const ToolPaths& tools,
                                    const std::atomic<bool>* cancelled = nullptr,
                                    EncryptionFormat format = EncryptionFormat::Native);

    // The files completed by CRYPT's lines; false (the files untouched)
    // unless there is exactly one line for each file that names that file.
    [[nodiscard]] static bool apply(const QList<PlanLine>& lines, BatchPlan& plan);
    [[nodiscard]] static bool apply(const QList<PlanLine>& lines, QList<PlannedFile>& files);
};

} // namespace vornik::cipher
