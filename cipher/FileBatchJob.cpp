#include "cipher/FileBatchJob.h"

#include "cipher/BatchOutputLine.h"
#include "cipher/CipherToolRun.h"
#include "cipher/FileCipherJob.h"
#include "cipher/ToolRunWaiter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileBatchJob)
};

bool passwordFitsTheInput(const QString& password)
{
    return !password.contains(QLatin1Char('\n'));
}

// What became of each file, by its place in the plan (from 1).
struct FileOutcomes
{
    QHash<qint64, FileCipherResult> finished;
    qint64 lastStarted = 0;
    bool listed = false; // the tool's "batch" line came: it took the list
};

QString toolLine(const ToolRunOutcome& outcome)
{
    QString line = outcome.errorLine();
    const QString prefix = QStringLiteral("CRYPT: ");
    if (line.startsWith(prefix))
        line.remove(0, prefix.size());
    return line;
}

} // namespace

FileBatchJob::FileBatchJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

QStringList FileBatchJob::arguments(CipherDirection direction, const QString& password)
{
    const QString operation =
        direction == CipherDirection::Encrypt ? QStringLiteral("-e") : QStringLiteral("-d");
    if (passwordFitsTheInput(password))
        return {QStringLiteral("--password-from"), QStringLiteral("0"),
                QStringLiteral("--paths-from"), QStringLiteral("0"), operation};
    return {QStringLiteral("--paths-from"), QStringLiteral("0"), operation, password};
}

QByteArray FileBatchJob::standardInput(const QString& password, const QStringList& files)
{
    QByteArray input;
    // The bytes the command line would have carried.
    if (passwordFitsTheInput(password))
        input += QFile::encodeName(password) + '\0';
    for (const QString& file : files)
        input += BatchPlan::fileSystemName(QFileInfo(file).absoluteFilePath()) + '\0';
    return input;
}

BatchReport FileBatchJob::run(const BatchPlan& plan, const QString& password, ToolRunWaiter* waiter)
{
    BatchReport report = BatchReport::of(plan);
    const QStringList& files = plan.files();
    const int count = int(files.size());
    if (count == 0)
        return report;

    QProcessEnvironment environment; // empty: nothing is inherited
    environment.insert(QStringLiteral("SHRED"), m_tools.shred);

    FileOutcomes outcomes;
    CipherToolRun run;
    run.setCollectsStandardOutput(false);
    connect(&run, &CipherToolRun::standardOutputLine, this, [&](const QByteArray& text) {
        const auto line = BatchOutputLine::parse(text);
        if (!line)
            return;
        const qint64 place = line->first;
        const bool known = place >= 1 && place <= count;
        switch (line->kind) {
        case BatchOutputLine::Kind::Batch:
            outcomes.listed = true;
            break;
        case BatchOutputLine::Kind::Progress:
            emit progressed(line->first, line->second);
            break;
        case BatchOutputLine::Kind::Started:
            if (known) {
                outcomes.lastStarted = qMax(outcomes.lastStarted, place);
                emit fileStarted(int(place), count, files.at(place - 1));
            }
            break;
        case BatchOutputLine::Kind::Done:
            if (known)
                outcomes.finished.insert(place, {});
            break;
        case BatchOutputLine::Kind::Failed:
            if (known)
                outcomes.finished.insert(
                    place, FileCipherResult::ofExitCode(int(line->second), line->reason));
            break;
        }
    });
    QByteArray input = standardInput(password, files);
    run.setStandardInput(std::move(input));
    run.start(m_tools.crypt, arguments(plan.direction(), password), environment);

    const QString description = plan.direction() == CipherDirection::Encrypt
                                    ? Messages::tr("Encrypting %1 files…").arg(count)
                                    : Messages::tr("Decrypting %1 files…").arg(count);
    UninterruptibleWaiter uninterruptible;
    (waiter ? *waiter : uninterruptible).waitFor(run, description);

    const ToolRunOutcome& outcome = run.outcome();
    if (outcome.ending == ToolRunOutcome::Ending::NotStarted || !outcomes.listed) {
        // The tool never took the list: nothing was touched.
        report.untouched = count;
        if (outcome.cancelled) {
            report.cancelled = true;
            return report;
        }
        const FileCipherResult why =
            outcome.ending == ToolRunOutcome::Ending::NotStarted
                ? FileCipherResult{FileCipherFailure::ToolNotStartable,
                                   FileCipherJob::whyNotStarted(outcome, m_tools.crypt)}
                : FileCipherResult::ofExitCode(outcome.exitCode, toolLine(outcome));
        report.wholeFailure = why.failureReason();
        return report;
    }

    report.cancelled = outcome.cancelled;
    // What a file the tool left unreported went through, unless Cancel stopped it.
    FileCipherResult unreported{FileCipherFailure::Crashed, toolLine(outcome)};
    if (outcome.ending == ToolRunOutcome::Ending::Exited)
        unreported = outcome.exitCode == 0
                         ? FileCipherResult{FileCipherFailure::NoResultFile, {}}
                         : FileCipherResult::ofExitCode(outcome.exitCode, toolLine(outcome));
    for (qint64 place = 1; place <= count; ++place) {
        const QString& file = files.at(place - 1);
        const auto finished = outcomes.finished.constFind(place);
        if (finished == outcomes.finished.constEnd()) {
            // Stopped by Cancel, or never started: nothing of it was written.
            if (report.cancelled)
                ++report.untouched;
            else
                report.failures << BatchFailure{file, unreported.failureReason()};
            continue;
        }
        FileCipherResult result = *finished;
        // The name the tool reports as done must really be there.
        if (result.succeeded() &&
            !QFileInfo::exists(FileCipherJob::destinationPath(plan.direction(), file)))
            result = {FileCipherFailure::NoResultFile, {}};
        if (result.succeeded())
            report.done << file;
        else if (report.cancelled && result.failure == FileCipherFailure::Interrupted)
            ++report.untouched;
        else
            report.failures << BatchFailure{file, result.failureReason()};
    }
    return report;
}

} // namespace vornik::cipher
