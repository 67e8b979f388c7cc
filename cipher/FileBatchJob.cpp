#include "cipher/FileBatchJob.h"

#include "cipher/BatchOutputLine.h"
#include "cipher/CipherFailure.h"
#include "cipher/CipherToolRun.h"
#include "cipher/NativeFileNames.h"
#include "tools/crypt/LineProtocol.h"

#include <QProcessEnvironment>
#include <QTimer>

namespace vornik::cipher {

namespace {

QString option(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

FileBatchJob::FileBatchJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

// A run still under way is stopped with the job (CipherToolRun waits for it).
FileBatchJob::~FileBatchJob() = default;

QStringList FileBatchJob::arguments(CipherDirection direction, qsizetype passwordLength,
                                    EncryptionFormat format)
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    const QString operation = encrypting ? QStringLiteral("-e") : QStringLiteral("-d");
    using namespace crypt::protocol;
    const QString standardInput = QStringLiteral("0");
    return (encrypting ? formatOptions(format) : QStringList()) +
           QStringList{option(kPasswordFromOption),
                       standardInput,
                       option(kPasswordLengthOption),
                       QString::number(passwordLength),
                       option(kPathsFromOption),
                       standardInput,
                       operation};
}

QByteArray FileBatchJob::standardInput(const QByteArray& password, const QByteArrayList& sources)
{
    qsizetype size = password.size();
    for (const QByteArray& source : sources)
        size += source.size() + 1;
    QByteArray input;
    input.reserve(size);
    // Exactly the password's bytes, then the paths right after them.
    input += password;
    for (const QByteArray& source : sources)
        input += source + '\0';
    return input;
}

void FileBatchJob::start(const BatchReport& plan, const QString& password)
{
    Q_ASSERT(!m_run);
    m_report = plan;
    m_results.clear();
    m_listed = false;
    if (m_report.planned.isEmpty()) {
        // Nothing to run; the end still comes from the event loop.
        QTimer::singleShot(0, this, &FileBatchJob::emitFinished);
        return;
    }

    QByteArray secret = password.toUtf8();
    QByteArrayList sources;
    sources.reserve(m_report.planned.size());
    for (const PlannedFile& file : std::as_const(m_report.planned))
        sources << absoluteNativePath(file.source);
    QByteArray input = standardInput(secret, sources);
    const QStringList arguments =
        FileBatchJob::arguments(plan.direction, secret.size(), plan.format);
    secret.fill('\0');

    QProcessEnvironment environment; // empty: nothing is inherited
    environment.insert(QStringLiteral("SHRED"), m_tools.shred);

    m_run = std::make_unique<CipherToolRun>();
    m_run->setCollectsStandardOutput(false);
    connect(m_run.get(), &CipherToolRun::standardOutputLine, this, &FileBatchJob::readLine);
    // Queued: the end is never reported from inside start(), even when the
    // tool cannot be started at all.
    connect(m_run.get(), &CipherToolRun::ended, this, &FileBatchJob::finish, Qt::QueuedConnection);
    // The run wipes its copy of the input once it has been handed on.
    m_run->setStandardInput(std::move(input));
    m_run->start(m_tools.crypt, arguments, environment);
}

void FileBatchJob::cancel()
{
    if (m_run)
        m_run->cancel();
}

void FileBatchJob::readLine(const QByteArray& text)
{
    const auto line = BatchOutputLine::parse(text);
    if (!line)
        return;
    const qint64 count = m_report.planned.size();
    const qint64 place = line->first;
    const bool known = place >= 1 && place <= count;
    // Exactly one result per file: a second one for the same file is not believed.
    const bool firstResult = known && !m_results.contains(place);
    switch (line->kind) {
    case BatchOutputLine::Kind::Batch:
        m_listed = true;
        break;
    case BatchOutputLine::Kind::Progress:
        emit progressed(line->first, line->second);
        break;
    case BatchOutputLine::Kind::Started:
        if (known)
            emit fileStarted(int(place), int(count), m_report.planned.at(place - 1).source);
        break;
    case BatchOutputLine::Kind::Done:
        if (firstResult)
            m_results.insert(place, {Result::Kind::Written, line->written, 0, {}});
        break;
    case BatchOutputLine::Kind::Failed:
        if (firstResult)
            m_results.insert(place, {Result::Kind::Failed, {}, int(line->second), line->reason});
        break;
    case BatchOutputLine::Kind::Untried:
        if (firstResult)
            m_results.insert(place, {Result::Kind::Untried, {}, 0, {}});
        break;
    }
}

void FileBatchJob::finish()
{
    const std::unique_ptr<CipherToolRun> run = std::move(m_run);
    const ToolRunOutcome& outcome = run->outcome();
    BatchReport& report = m_report;
    const qsizetype count = report.planned.size();
    report.warnings = outcome.warnings();

    if (outcome.ending == ToolRunOutcome::Ending::NotStarted || !m_listed) {
        // The tool never took the list: nothing was touched.
        report.untouched = int(count);
        if (outcome.cancelled)
            report.cancelled = true;
        else
            report.wholeFailure = failureOfRun(outcome, m_tools.crypt);
        emitFinished();
        return;
    }

    report.cancelled = outcome.cancelled;
    // What a file the tool left unreported went through, unless Cancel stopped it.
    CipherRunFailure unreported = failureOfRun(outcome, m_tools.crypt);
    if (!unreported.failed())
        unreported = {CipherFailure::NoResult, {}};
    for (qsizetype place = 1; place <= count; ++place) {
        const PlannedFile& file = report.planned.at(place - 1);
        const auto result = m_results.constFind(place);
        if (result == m_results.constEnd()) {
            // Stopped by Cancel, or never started: nothing of it was written.
            if (report.cancelled)
                ++report.untouched;
            else
                report.failures << FileFailure{file.source, file.destination, unreported.kind,
                                               unreported.detail};
            continue;
        }
        switch (result->kind) {
        case Result::Kind::Written:
            // The file the tool says it wrote must really be there.
            if (!result->written.isEmpty() && statusOf(result->written).exists)
                report.done << WrittenFile{file.source, result->written};
            else
                report.failures << FileFailure{
                    file.source, file.destination, CipherFailure::NoResult, {}};
            break;
        case Result::Kind::Untried:
            ++report.untried;
            break;
        case Result::Kind::Failed: {
            const FileFailure failure = FileFailure::ofStatus(file.source, file.destination,
                                                              result->status, result->reason);
            if (report.cancelled && failure.kind == CipherFailure::Interrupted)
                ++report.untouched;
            else
                report.failures << failure;
            break;
        }
        }
    }
    emitFinished();
}

void FileBatchJob::emitFinished()
{
    // A copy: a receiver may start the next run from its slot.
    const BatchReport report = m_report;
    emit finished(report);
}

} // namespace vornik::cipher
