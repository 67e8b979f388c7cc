#include "cipher/FileBatchJob.h"

#include "cipher/BatchOutputLine.h"
#include "cipher/CipherFailure.h"
#include "cipher/CipherToolRun.h"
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
    QHash<qint64, CipherRunFailure> finished;
    qint64 lastStarted = 0;
    bool listed = false; // the tool's "batch" line came: it took the list
};

// What the tool's status for one file says, as if a run on that file alone
// had ended with it and said the reason.
CipherRunFailure failureOfFile(int code, const QString& reason, const QString& program)
{
    ToolRunOutcome outcome;
    outcome.ending = ToolRunOutcome::Ending::Exited;
    outcome.exitCode = code;
    outcome.standardError = reason.toUtf8();
    return failureOfRun(outcome, program);
}

QString reasonOf(const CipherRunFailure& failure)
{
    return failureReason(failure.kind, CipherSubject::File, failure.detail);
}

} // namespace

FileBatchJob::FileBatchJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

QStringList FileBatchJob::arguments(CipherDirection direction, const QString& password,
                                    EncryptionFormat format)
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    const QString operation = encrypting ? QStringLiteral("-e") : QStringLiteral("-d");
    const QStringList formats = encrypting ? formatOptions(format) : QStringList();
    if (passwordFitsTheInput(password))
        return formats + QStringList{QStringLiteral("--password-from"), QStringLiteral("0"),
                                     QStringLiteral("--paths-from"), QStringLiteral("0"),
                                     operation};
    return formats +
           QStringList{QStringLiteral("--paths-from"), QStringLiteral("0"), operation, password};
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
    const QList<FileRun>& files = plan.runs();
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
                outcomes.finished.insert(place, CipherRunFailure{});
            break;
        case BatchOutputLine::Kind::Failed:
            if (known)
                outcomes.finished.insert(
                    place, failureOfFile(int(line->second), line->reason, m_tools.crypt));
            break;
        }
    });
    QByteArray input = standardInput(password, plan.sources());
    run.setStandardInput(std::move(input));
    run.start(m_tools.crypt, arguments(plan.direction(), password, plan.format()), environment);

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
        report.wholeFailure = reasonOf(failureOfRun(outcome, m_tools.crypt));
        return report;
    }

    report.cancelled = outcome.cancelled;
    // What a file the tool left unreported went through, unless Cancel stopped it.
    CipherRunFailure unreported = failureOfRun(outcome, m_tools.crypt);
    if (!unreported.failed())
        unreported = {CipherFailure::NoResult, {}};
    for (qint64 place = 1; place <= count; ++place) {
        const FileRun& file = files.at(place - 1);
        const auto finished = outcomes.finished.constFind(place);
        if (finished == outcomes.finished.constEnd()) {
            // Stopped by Cancel, or never started: nothing of it was written.
            if (report.cancelled)
                ++report.untouched;
            else
                report.failures << BatchFailure{file.source, reasonOf(unreported)};
            continue;
        }
        CipherRunFailure failure = *finished;
        // The name the tool reports as done must really be there.
        if (!failure.failed() && !QFileInfo::exists(file.destination))
            failure = {CipherFailure::NoResult, {}};
        if (!failure.failed())
            report.done << file.source;
        else if (report.cancelled && failure.kind == CipherFailure::Interrupted)
            ++report.untouched;
        else
            report.failures << BatchFailure{file.source, reasonOf(failure)};
    }
    return report;
}

} // namespace vornik::cipher
