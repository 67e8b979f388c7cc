#include "cipher/FileCipherJob.h"

#include "cipher/CipherToolRun.h"
#include "cipher/ToolRunWaiter.h"
#include "tools/crypt/ExitCode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace vornik::cipher {

namespace {

const QString cryptExtension = QStringLiteral("crypt");
const QString dotCrypt = QStringLiteral(".crypt");

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileCipherJob)
};

FileCipherResult failed(FileCipherFailure failure, const QString& detail = {})
{
    return {failure, detail};
}

// The tool's line without its "CRYPT: " prefix and the usage hint that a
// usage error appends, which mean nothing to a person using the window.
QString toolDetail(const ToolRunOutcome& outcome)
{
    QString line = outcome.errorLine();
    const QString prefix = QStringLiteral("CRYPT: ");
    if (line.startsWith(prefix))
        line.remove(0, prefix.size());
    const qsizetype hint = line.indexOf(QStringLiteral(" (usage: "));
    if (hint > 0)
        line.truncate(hint);
    return line;
}

FileCipherResult resultOf(const ToolRunOutcome& outcome, const ToolPaths& tools,
                          const QString& destination)
{
    if (outcome.ending == ToolRunOutcome::Ending::NotStarted)
        return failed(FileCipherFailure::ToolNotStartable,
                      FileCipherJob::whyNotStarted(outcome, tools.crypt));
    // The user's Cancel comes first: whatever the tool said as it went.
    if (outcome.cancelled && !outcome.exitedWith(crypt::Success))
        return failed(FileCipherFailure::Cancelled);

    const QString detail = toolDetail(outcome);
    if (outcome.ending == ToolRunOutcome::Ending::Crashed)
        return failed(FileCipherFailure::Crashed, detail);

    if (outcome.exitCode == crypt::Success) {
        // The name the command reports must really be there.
        if (!QFileInfo::exists(destination))
            return failed(FileCipherFailure::NoResultFile);
        return {};
    }
    return FileCipherResult::ofExitCode(outcome.exitCode, detail);
}

// A non-negative decimal number of at most 18 digits (it fits in 64 bits).
std::optional<qint64> decimal(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

QString withDetail(const QString& reason, const QString& detail)
{
    return detail.isEmpty() ? reason : reason + QStringLiteral(": ") + detail;
}

} // namespace

FileCipherResult FileCipherResult::ofExitCode(int exitCode, const QString& detail)
{
    switch (exitCode) {
    case crypt::Success:
        return {};
    case crypt::UsageError:
        return failed(FileCipherFailure::Refused, detail);
    case crypt::AuthenticationFailed:
        return failed(FileCipherFailure::WrongPasswordOrDamaged, detail);
    case crypt::UnrecognisedInput:
        return failed(FileCipherFailure::NotRecognised, detail);
    case crypt::InputOutputError:
        return failed(FileCipherFailure::InputOutput, detail);
    case crypt::Interrupted:
        return failed(FileCipherFailure::Interrupted, detail);
    default:
        return failed(FileCipherFailure::Other,
                      detail.isEmpty() ? Messages::tr("status %1").arg(exitCode) : detail);
    }
}

QString FileCipherResult::failureReason() const
{
    switch (failure) {
    case FileCipherFailure::None:
        return {};
    case FileCipherFailure::ToolNotStartable:
        return withDetail(Messages::tr("the cipher program could not be started"), detail);
    case FileCipherFailure::Cancelled:
        return Messages::tr("cancelled, nothing was written");
    case FileCipherFailure::WrongPasswordOrDamaged:
        return Messages::tr("the password is wrong, or the file is damaged");
    case FileCipherFailure::NotRecognised:
        return Messages::tr("the file is not encrypted, or not in a form this program reads");
    case FileCipherFailure::InputOutput:
        return withDetail(Messages::tr("a file could not be read or written"), detail);
    case FileCipherFailure::Refused:
        return withDetail(Messages::tr("the cipher program refused it"), detail);
    case FileCipherFailure::Crashed:
        return withDetail(Messages::tr("the cipher program stopped unexpectedly"), detail);
    case FileCipherFailure::Interrupted:
        return Messages::tr("the cipher program was interrupted");
    case FileCipherFailure::NoResultFile:
        return Messages::tr("the cipher program reported success, but the file is not there");
    case FileCipherFailure::Other:
        break;
    }
    return withDetail(Messages::tr("the cipher program failed"), detail);
}

FileCipherJob::FileCipherJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

QString FileCipherJob::whyNotStarted(const ToolRunOutcome& outcome, const QString& program)
{
    const QFileInfo file(program);
    if (!file.exists())
        return Messages::tr("%1 is missing").arg(program);
    if (!file.isFile() || !file.isExecutable())
        return Messages::tr("%1 is not an executable program").arg(program);
    return outcome.startError.isEmpty() ? program
                                        : program + QStringLiteral(": ") + outcome.startError;
}

QString FileCipherJob::description(CipherDirection direction, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return direction == CipherDirection::Encrypt ? Messages::tr("Encrypting “%1”…").arg(name)
                                                 : Messages::tr("Decrypting “%1”…").arg(name);
}

bool FileCipherJob::hasCryptExtension(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1) == cryptExtension;
}

QString FileCipherJob::destinationPath(CipherDirection direction, const QString& path)
{
    if (direction == CipherDirection::Encrypt)
        return path + dotCrypt;
    return path.endsWith(dotCrypt) ? path.chopped(dotCrypt.size()) : path;
}

std::optional<FileProgress> FileCipherJob::parseProgressLine(QByteArrayView line)
{
    const QByteArrayView keyword("progress ");
    if (!line.startsWith(keyword))
        return std::nullopt;
    const QByteArrayView numbers = line.sliced(keyword.size());
    const qsizetype space = numbers.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    const auto done = decimal(numbers.first(space));
    const auto total = decimal(numbers.sliced(space + 1));
    if (!done || !total || *done > *total)
        return std::nullopt;
    return FileProgress{*done, *total};
}

QStringList FileCipherJob::arguments(CipherDirection direction, const QString& password,
                                     const QString& path)
{
    // An absolute path never reads as a switch, whatever the file is called.
    return {direction == CipherDirection::Encrypt ? QStringLiteral("-e") : QStringLiteral("-d"),
            password, QFileInfo(path).absoluteFilePath()};
}

FileCipherResult FileCipherJob::run(CipherDirection direction, const QString& password,
                                    const QString& path, ToolRunWaiter* waiter)
{
    QProcessEnvironment environment; // empty: nothing is inherited
    environment.insert(QStringLiteral("SHRED"), m_tools.shred);

    CipherToolRun run;
    // Only the progress lines matter; nothing else is kept.
    run.setCollectsStandardOutput(false);
    connect(&run, &CipherToolRun::standardOutputLine, this, [this](const QByteArray& line) {
        if (const auto progress = parseProgressLine(line))
            emit progressed(progress->done, progress->total);
    });
    run.start(m_tools.crypt, arguments(direction, password, path), environment);

    UninterruptibleWaiter uninterruptible;
    (waiter ? *waiter : uninterruptible).waitFor(run, description(direction, path));

    return resultOf(run.outcome(), m_tools,
                    destinationPath(direction, QFileInfo(path).absoluteFilePath()));
}

} // namespace vornik::cipher
