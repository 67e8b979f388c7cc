#include "cipher/TextCipherJob.h"

#include "cipher/CipherToolRun.h"
#include "cipher/PlaintextEncoding.h"
#include "cipher/PrivateWorkFolder.h"
#include "tools/crypt/LineProtocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <thread>
#include <unistd.h>

namespace vornik::cipher {

namespace {

const QString plainFileName = QStringLiteral("VRNKSource");

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::TextCipherJob)
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

PipelineResult failed(CipherFailure failure, const QString& detail = {})
{
    PipelineResult result;
    result.failure = failure;
    result.detail = detail;
    return result;
}

// Removes whatever is at the path; a path with nothing there is fine.
std::optional<QString> clearPath(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return std::nullopt;
    return systemError(errno);
}

// Writes the bytes to a file that must not exist yet, readable and writable
// by the user alone. Returns why it failed, if it did.
std::optional<QString> writeNewPrivateFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError(errno);

    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, data, size_t(remaining));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return systemError(error);
        }
        data += written;
        remaining -= written;
    }
    if (::close(fd) != 0)
        return systemError(errno);
    return std::nullopt;
}

// Text the tool wrote to standard output, if it is worth showing.
std::optional<QString> shownStandardOutput(const ToolRunOutcome& outcome)
{
    if (outcome.cancelled || outcome.standardOutput.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(outcome.standardOutput);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Why a tool run that ended gave no output to read, or nothing when it
// succeeded.
std::optional<PipelineResult> failureOf(const ToolRunOutcome& outcome, const ToolPaths& tools)
{
    // Whatever the tool managed before it stopped, the user asked for no change.
    if (outcome.cancelled && outcome.ending != ToolRunOutcome::Ending::NotStarted)
        return failed(CipherFailure::Cancelled);
    const CipherRunFailure failure = failureOfRun(outcome, tools.crypt);
    if (!failure.failed())
        return std::nullopt;
    return failed(failure.kind, failure.detail);
}

} // namespace

TextCipherJob::TextCipherJob(ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools))
{
}

// The worker, and the run (which stops a live tool and waits for it to go),
// before the folder their files are in.
TextCipherJob::~TextCipherJob()
{
    joinWorker();
    m_run.reset();
    m_folder.reset();
}

QStringList TextCipherJob::arguments(CipherDirection direction, qsizetype passwordLength,
                                     const QString& inputPath)
{
    namespace protocol = crypt::protocol;
    const auto option = [](std::string_view name) {
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    };
    return {option(protocol::kPasswordFromOption),
            QStringLiteral("0"),
            option(protocol::kPasswordLengthOption),
            QString::number(passwordLength),
            direction == CipherDirection::Encrypt ? QStringLiteral("-er") : QStringLiteral("-dr"),
            inputPath};
}

QByteArray TextCipherJob::standardInput(const QString& password)
{
    return password.toUtf8();
}

bool TextCipherJob::start(CipherDirection direction, const QString& password,
                          const QString& sourceText)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancelled = false;
    const bool encrypting = direction == CipherDirection::Encrypt;
    const bool age = encrypting && m_format == EncryptionFormat::Age;

    m_folder = std::make_unique<PrivateWorkFolder>(m_tools.shred);
    if (!m_folder->isValid()) {
        finishSoon(
            failed(CipherFailure::Other, Messages::tr("its temporary folder could not be made (%1)")
                                             .arg(m_folder->errorString())));
        return true;
    }
    // CRYPT names what it encrypts NAME.crypt, or NAME.age in age's format;
    // what it decrypts may be either, whatever its format.
    const QString encryptedFileName =
        plainFileName + QString::fromLatin1(encryptedExtension(age ? EncryptionFormat::Age
                                                                   : EncryptionFormat::Native));
    const QString inputPath = m_folder->filePath(encrypting ? plainFileName : encryptedFileName);
    m_outputPath = m_folder->filePath(encrypting ? encryptedFileName : plainFileName);

    for (const QString& path : {inputPath, m_outputPath}) {
        if (const auto error = clearPath(path)) {
            finishSoon(
                failed(CipherFailure::Other,
                       Messages::tr("its temporary file could not be cleared (%1)").arg(*error)));
            return true;
        }
    }
    m_sourceText = sourceText;

    // Converting and writing a large text takes tens of milliseconds, more
    // on a busy machine: a thread of its own does it while the window goes on.
    // The text is converted first: one that cannot be written whole (only a
    // broken character, a lone surrogate, does that) is not written at all.
    const auto prepare = [age, sourceText, inputPath]() -> std::optional<PipelineResult> {
        std::optional<QByteArray> sourceBytes =
            age ? encodePlaintextAsUtf8(sourceText) : encodePlaintext(sourceText);
        if (!sourceBytes)
            return failed(CipherFailure::BrokenCharacter);
        if (const auto error = writeNewPrivateFile(inputPath, *sourceBytes))
            return failed(CipherFailure::Other,
                          Messages::tr("its temporary file could not be written (%1)").arg(*error));
        return std::nullopt;
    };
    runOffThread(prepare, [this, age, direction, password,
                           inputPath](const std::optional<PipelineResult>& failure) {
        if (failure || m_cancelled) {
            finish(failure ? *failure : failed(CipherFailure::Cancelled));
            return;
        }
        QProcessEnvironment environment; // empty: nothing is inherited
        environment.insert(QStringLiteral("SHRED"), m_tools.shred);
        m_run = std::make_unique<CipherToolRun>();
        connect(m_run.get(), &CipherToolRun::ended, this, &TextCipherJob::onRunEnded,
                Qt::QueuedConnection);
        // The password goes on standard input, never on the command line,
        // where any local user could read it from /proc.
        QByteArray passwordBytes = standardInput(password);
        m_run->start(m_tools.crypt,
                     formatOptions(age ? EncryptionFormat::Age : EncryptionFormat::Native) +
                         arguments(direction, passwordBytes.size(), inputPath),
                     environment, passwordBytes);
        passwordBytes.fill('\0');
    });
    return true;
}

void TextCipherJob::cancel()
{
    // Before the tool starts, the preparation's end sees this.
    m_cancelled = true;
    if (m_run)
        m_run->cancel();
}

void TextCipherJob::onRunEnded()
{
    const ToolRunOutcome& outcome = m_run->outcome();
    const std::optional<QString> standardOutputText = shownStandardOutput(outcome);
    if (auto failure = failureOf(outcome, m_tools)) {
        // The tool counts bytes; the user is shown the character they see.
        if (const auto stray = firstStrayCharacter(m_sourceText);
            stray && failure->failure == CipherFailure::NotRecognised) {
            failure->detail = stray->character;
            failure->strayLine = stray->line;
        }
        failure->standardOutputText = standardOutputText;
        finish(*failure);
        return;
    }
    PipelineResult result;
    result.standardOutputText = standardOutputText;
    result.warnings = outcome.warnings();
    // Only now, after a successful run, is the output file looked at; reading
    // and converting a large result takes a thread of its own too.
    const auto read = [result, path = m_outputPath]() mutable {
        QFile output(path);
        if (!output.open(QIODevice::ReadOnly)) {
            result.failure = CipherFailure::NoResult;
            return result;
        }
        const QByteArray bytes = output.readAll();
        if (output.error() != QFileDevice::NoError) {
            result.failure = CipherFailure::Other;
            result.detail =
                Messages::tr("its result could not be read (%1)").arg(output.errorString());
            return result;
        }
        result.text = decodePlaintext(bytes);
        return result;
    };
    runOffThread(read, [this](const PipelineResult& readResult) { finish(readResult); });
}

template <typename Work, typename Then> void TextCipherJob::runOffThread(Work work, Then then)
{
    joinWorker();
    // The worker touches nothing of the job: what it makes comes back to the
    // job's thread by the event loop. A job destroyed meanwhile waits for the
    // worker first, and the answer, still queued, goes with the job.
    m_worker = std::thread([this, work = std::move(work), then = std::move(then)]() mutable {
        const auto value = work();
        // The worker's buffers of mebibytes came from a heap of this thread's
        // own, which keeps what is freed: it goes back to the system now, or
        // the window's peak memory would grow by the size of the text.
        ::malloc_trim(0);
        QMetaObject::invokeMethod(
            this,
            [this, then, value] {
                joinWorker();
                then(value);
            },
            Qt::QueuedConnection);
    });
}

void TextCipherJob::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void TextCipherJob::finishSoon(PipelineResult result)
{
    // Whatever was made goes now; the caller hears of it from the event loop,
    // as of every other end.
    m_folder.reset();
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { finish(std::move(result)); },
        Qt::QueuedConnection);
}

void TextCipherJob::finish(PipelineResult result)
{
    // The folder, and every file in it, goes before anyone hears of the end.
    m_run.reset();
    m_folder.reset();
    m_sourceText = QString();
    m_outputPath.clear();
    m_running = false;
    emit finished(result);
}

} // namespace vornik::cipher
