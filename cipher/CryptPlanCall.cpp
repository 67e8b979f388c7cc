/*
 * Runs CRYPT once in plan-only mode and turns its answer into destinations and states for a list
 * of files. run() builds the command line with arguments(), sends the paths through
 * standardInput(), and reads the output in short polls until the process ends or is cancelled.
 * Each output line goes through PlanLine::parse(), and apply() then checks the collected lines
 * against the files before filling them. One line that is unreadable, missing or repeated fails
 * the whole plan, so it is not left partly filled.
 */
#include "cipher/CryptPlanCall.h"

#include "cipher/BatchOutputLine.h"
#include "cipher/ChildProcessGuard.h"
#include "cipher/CipherFailure.h"
#include "cipher/CipherToolRun.h"
#include "tools/crypt/LineProtocol.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::CryptPlanCall)
};

namespace protocol = crypt::protocol;

// How long one wait for CRYPT's output lasts before Cancel is looked at.
constexpr int pollMilliseconds = 50;

std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// Whole words only, case included; any other word gives none, and parse() then rejects its line.
std::optional<DestinationState> stateOf(QByteArrayView word)
{
    const std::string_view state = viewOf(word);
    if (state == protocol::kDestinationAbsent)
        return DestinationState::Absent;
    if (state == protocol::kDestinationExists)
        return DestinationState::Exists;
    if (state == protocol::kDestinationBlocked)
        return DestinationState::Blocked;
    return std::nullopt;
}

QString reasonOf(const CipherRunFailure& failure)
{
    return failureReason(failure.kind, CipherSubject::File, failure.detail);
}

} // namespace

std::optional<PlanLine> PlanLine::parse(QByteArrayView line)
{
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    const std::string_view keyword = viewOf(line.first(space));
    const QByteArrayView rest = line.sliced(space + 1);
    if (keyword == protocol::kPlanLine) {
        const QList<QByteArrayView> parts = BatchOutputLine::fields(rest, 3);
        // All four fields are required: "plan 1 a a.crypt absent" gives place 1, name "a",
        // destination "a.crypt" and state Absent.
        if (parts.size() != 4)
            return std::nullopt;
        const auto place = BatchOutputLine::decimal(parts.at(0));
        const auto name = BatchOutputLine::name(parts.at(1));
        const auto destination = BatchOutputLine::name(parts.at(2));
        const auto state = stateOf(parts.at(3));
        if (!place || *place == 0 || !name || !destination || !state)
            return std::nullopt;
        return PlanLine{*place, *name, *destination, *state, 0, {}};
    }
    if (keyword == protocol::kFailedLine) {
        const QList<QByteArrayView> parts = BatchOutputLine::fields(rest, 3);
        // The reason may be missing: three fields are enough, and the reason is then empty.
        if (parts.size() < 3)
            return std::nullopt;
        const auto place = BatchOutputLine::decimal(parts.at(0));
        const auto status = BatchOutputLine::decimal(parts.at(1));
        const auto name = BatchOutputLine::name(parts.at(2));
        // Status 0 would mean success, so a failed line cannot carry it; the upper bound also lets
        // the status fit the int it is cast to below.
        if (!place || *place == 0 || !status || *status == 0 || *status > 255 || !name)
            return std::nullopt;
        // The reason keeps its spaces and UTF-8; anything else is escaped.
        const QString reason = parts.size() == 4
                                   ? QString::fromUtf8(BatchOutputLine::unescape(parts.at(3)))
                                   : QString();
        return PlanLine{*place, *name, {}, DestinationState::Refused, int(*status), reason};
    }
    return std::nullopt;
}

QStringList CryptPlanCall::arguments(CipherDirection direction, EncryptionFormat format)
{
    const auto option = [](std::string_view name) {
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    };
    // The format names an encryption's destinations.
    const QStringList formats =
        direction == CipherDirection::Encrypt ? formatOptions(format) : QStringList();
    // The format options, if there are some, stand between the plan option and the paths option;
    // the switch for the direction comes last.
    return QStringList{option(protocol::kPlanOption)} + formats +
           QStringList{option(protocol::kPathsFromOption), QStringLiteral("0"),
                       direction == CipherDirection::Encrypt ? QStringLiteral("-e")
                                                             : QStringLiteral("-d")};
}

QByteArray CryptPlanCall::standardInput(const QByteArrayList& paths)
{
    QByteArray input;
    // One more byte per path for its NUL, which no path can contain: "a" and "bc" take 2 + 3 = 5
    // bytes.
    qsizetype size = 0;
    for (const QByteArray& path : paths)
        size += path.size() + 1;
    input.reserve(size);
    for (const QByteArray& path : paths) {
        input += path;
        input += '\0';
    }
    return input;
}

bool CryptPlanCall::apply(const QList<PlanLine>& lines, BatchPlan& plan)
{
    return apply(lines, plan.files());
}

bool CryptPlanCall::apply(const QList<PlanLine>& lines, QList<PlannedFile>& files)
{
    if (lines.size() != files.size())
        return false;
    QList<bool> seen(files.size(), false);
    for (const PlanLine& line : lines) {
        // Places count from 1, the list from 0. With as many lines as files and no place taken
        // twice, every file gets exactly one line, in whatever order they come: for two files, a
        // second line with place 1 is refused here, since place 2 would stay empty.
        const qsizetype index = line.place - 1;
        if (index < 0 || index >= files.size() || seen.at(index) ||
            line.name != files.at(index).source)
            return false;
        seen[index] = true;
    }
    // Filling starts only after every line has passed, so a false result leaves the files as they
    // were.
    for (const PlanLine& line : lines) {
        PlannedFile& file = files[line.place - 1];
        file.destination = line.destination;
        file.state = line.state;
        file.refusalStatus = line.status;
        file.refusal = line.reason;
    }
    return true;
}

CryptPlanCall::Result CryptPlanCall::run(BatchPlan& plan, const ToolPaths& tools,
                                         const std::atomic<bool>* cancelled)
{
    return run(plan.direction(), plan.files(), tools, cancelled, plan.format());
}

CryptPlanCall::Result CryptPlanCall::run(CipherDirection direction, QList<PlannedFile>& files,
                                         const ToolPaths& tools, const std::atomic<bool>* cancelled,
                                         EncryptionFormat format)
{
    // Nothing to ask: the default Result is Planned, and no process is started.
    if (files.isEmpty())
        return {};
    QProcessEnvironment environment; // empty: nothing is inherited
    environment.insert(QStringLiteral("SHRED"), tools.shred);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(tools.crypt);
    process.setArguments(arguments(direction, format));
    endWithThisProcess(process);
    process.start(QIODevice::ReadWrite);

    ToolRunOutcome outcome;
    if (!process.waitForStarted(-1)) {
        outcome.startError = process.errorString();
        return {Ending::Failed, reasonOf(failureOfRun(outcome, tools.crypt))};
    }
    QByteArrayList sources;
    sources.reserve(files.size());
    for (const PlannedFile& file : std::as_const(files))
        sources << file.source;
    // write() only buffers: the bytes go out during the waits below, and the channel closes once
    // all of them are written, which ends CRYPT's input.
    process.write(standardInput(sources));
    sources.clear();
    process.closeWriteChannel();

    QList<PlanLine> lines;
    lines.reserve(files.size());
    bool wellFormed = true;
    const auto readLines = [&] {
        process.setReadChannel(QProcess::StandardOutput);
        // Only whole lines are taken; a partial one stays buffered for the next call.
        while (process.canReadLine()) {
            QByteArray text = process.readLine();
            text.chop(1);
            if (const auto line = PlanLine::parse(text))
                lines << *line;
            else
                wellFormed = false;
        }
        // Standard error is read so that it never fills; its start is kept.
        const QByteArray error = process.readAllStandardError();
        // Appends only what still fits under the limit; the rest is read and dropped.
        if (outcome.standardError.size() < CipherToolRun::standardErrorLimit)
            outcome.standardError += error.first(qMin(
                error.size(), CipherToolRun::standardErrorLimit - outcome.standardError.size()));
    };
    // The process state ends the loop, not the result of the wait, which is false after a mere
    // timeout too.
    while (process.state() != QProcess::NotRunning) {
        if (cancelled && cancelled->load()) {
            process.kill();
            // CRYPT has ended before this returns; no line has been applied yet, so the files are
            // unchanged.
            process.waitForFinished(-1);
            return {Ending::Cancelled, {}};
        }
        process.waitForReadyRead(pollMilliseconds);
        readLines();
    }
    readLines();
    if (!process.atEnd()) // a last line without its line feed
        wellFormed = false;

    outcome.ending = process.exitStatus() == QProcess::CrashExit ? ToolRunOutcome::Ending::Crashed
                                                                 : ToolRunOutcome::Ending::Exited;
    outcome.exitCode = process.exitCode();
    // A refused file makes CRYPT end with its status: the lines say which.
    const bool linesComplete = wellFormed && apply(lines, files);
    // A non-zero exit code does not matter once every file has its line; a crash still does.
    if (linesComplete && outcome.ending == ToolRunOutcome::Ending::Exited)
        return {};
    const CipherRunFailure failure = failureOfRun(outcome, tools.crypt);
    // The run's own failure is given as the reason only when no line could be parsed; otherwise
    // the general reason is used.
    if (failure.failed() && lines.isEmpty())
        return {Ending::Failed, reasonOf(failure)};
    return {Ending::Failed, unansweredReason()};
}

QString CryptPlanCall::unansweredReason()
{
    return Messages::tr("the cipher program did not say which files it would write");
}

} // namespace vornik::cipher
