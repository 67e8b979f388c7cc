#include "cipher/FileCipherJob.h"

#include "cipher/BatchOutputLine.h"
#include "cipher/CipherToolRun.h"
#include "cipher/NativeFileNames.h"
#include "cipher/ToolRunWaiter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileCipherJob)
};

} // namespace

QString FileCipherResult::failureReason() const
{
    return cipher::failureReason(failure, CipherSubject::File, detail);
}

FileCipherJob::FileCipherJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

std::optional<FileProgress> FileCipherJob::parseProgressLine(QByteArrayView line)
{
    // One file's progress line is the same line a run of several files writes.
    const auto parsed = BatchOutputLine::parse(line);
    if (!parsed || parsed->kind != BatchOutputLine::Kind::Progress)
        return std::nullopt;
    return FileProgress{parsed->first, parsed->second};
}

QString FileCipherJob::description(const FileRun& file)
{
    const QString name = QFileInfo(file.source).fileName();
    return file.encrypts() ? Messages::tr("Encrypting “%1”…").arg(name)
                           : Messages::tr("Decrypting “%1”…").arg(name);
}

QStringList FileCipherJob::arguments(const FileRun& file, const QString& password)
{
    const QString operation = file.encrypts() ? QStringLiteral("-e") : QStringLiteral("-d");
    const QStringList formats = file.encrypts() ? formatOptions(file.format) : QStringList();
    // An argument is text, which cannot hold every name's bytes: such a
    // name goes on standard input, as bytes (standardInput()).
    if (!file.isShownExactly())
        return formats + QStringList{QStringLiteral("--paths-from"), QStringLiteral("0"), operation,
                                     password};
    // An absolute path never reads as a switch, whatever the file is called.
    return formats + QStringList{operation, password, QFileInfo(file.source).absoluteFilePath()};
}

QByteArray FileCipherJob::standardInput(const FileRun& file)
{
    if (file.isShownExactly())
        return {};
    return file.sourceBytes() + '\0';
}

FileCipherResult FileCipherJob::run(const FileRun& file, const QString& password,
                                    ToolRunWaiter* waiter)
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
    if (file.isShownExactly())
        run.start(m_tools.crypt, arguments(file, password), environment);
    else
        run.start(m_tools.crypt, arguments(file, password), environment, standardInput(file));

    UninterruptibleWaiter uninterruptible;
    (waiter ? *waiter : uninterruptible).waitFor(run, description(file));

    const CipherRunFailure failure = failureOfRun(run.outcome(), m_tools.crypt);
    if (failure.failed()) {
        // A name read from standard input heads the tool's line; the
        // window names the file itself.
        QString detail = failure.detail;
        const QString named = file.source + QStringLiteral(": ");
        if (!file.isShownExactly() && detail.startsWith(named))
            detail.remove(0, named.size());
        return {failure.kind, detail, {}};
    }
    // The name the command reports must really be there.
    if (!statusOf(file.destinationBytes()).exists)
        return {CipherFailure::NoResult, {}, {}};
    return {CipherFailure::None, {}, run.outcome().warnings()};
}

} // namespace vornik::cipher
