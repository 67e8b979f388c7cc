#include "Runner.h"

#include "AgeArmor.h"
#include "AgeFormat.h"
#include "AtomicOutput.h"
#include "Base64.h"
#include "BatchReport.h"
#include "ChunkWorkers.h"
#include "FileStreams.h"
#include "FormatDetection.h"
#include "InputRemoval.h"
#include "Magic.h"
#include "NativeFormat.h"
#include "OpenSslFormat.h"
#include "PasswordKeys.h"
#include "Progress.h"
#include "TextForm.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::crypt {

namespace {

constexpr std::uint64_t kReadWholeBelow = 256 * 1024;

// Owns the input descriptor, so every return from runFile() closes it. Pass it by reference: a
// copy would close the same descriptor a second time.
struct Input
{
    int fd = -1;
    std::uint64_t size = 0;
    ~Input()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens the input without blocking (a FIFO would otherwise wait for a writer
// for ever) and accepts only a regular file. The r forms remove their input
// afterwards, so they refuse a symbolic link: removing the link would leave
// the file it points to, which the run has just read, in place.
Status openInput(const Request& request, Input& input)
{
    const std::string& path = request.path;
    const int noFollow = request.quietAndRemove ? O_NOFOLLOW : 0;
    input.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow);
    if (input.fd < 0) {
        const int error = errno;
        struct stat st
        {
        };
        if (error == ELOOP && noFollow != 0 && ::lstat(path.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode))
            return {UsageError, path + " is a symbolic link; the -er and -dr forms remove their "
                                       "input and need the file itself"};
        return systemError("cannot open " + path, error);
    }
    struct stat st
    {
    };
    if (::fstat(input.fd, &st) != 0)
        return systemError("cannot read " + path, errno);
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (!S_ISREG(st.st_mode))
        return {InputOutputError, path + " is not a regular file"};
    input.size = static_cast<std::uint64_t>(st.st_size);
    return Status::success();
}

Status encrypt(const Request& request, const SecretBuffer& password, const Input& input,
               ByteSink& file, FileRunContext& context)
{
    Progress& progress = context.progress;
    FileSource source(input.fd, 0, input.size);
    const BatchDone batchDone = [&] { progress.update(source.offset()); };
    if (request.ageFormat) {
        // Texts are armored, files binary, as age writes them.
        age::ArmorSink armor(file);
        ByteSink& out = request.quietAndRemove ? static_cast<ByteSink&>(armor) : file;
        return encryptAge(source, out, password.view(), context.workers, batchDone);
    }
    TextFormSink text(file);
    ByteSink& out = request.quietAndRemove ? static_cast<ByteSink&>(text) : file;
    if (request.openSslFormat)
        return encryptOpenSsl(source, out, password.view(), batchDone);
    return encryptNative(source, out, context.keys, context.workers, batchDone);
}

Status decrypt(const Request& request, const SecretBuffer& password, const Input& input,
               ByteSink& out, FileRunContext& context)
{
    Progress& progress = context.progress;
    // A small file is read at once: telling its format and reading its
    // header take several short reads.
    std::vector<std::uint8_t> whole;
    const bool read = input.size < kReadWholeBelow && readWhole(input.fd, input.size, whole);
    const std::vector<std::uint8_t>* const content = read ? &whole : nullptr;
    DetectedFormat detected;
    FileSource start(input.fd, 0, input.size, content);
    if (Status s = detectFormat(start, request.path, detected); !s.ok())
        return s;

    if (detected.format == Format::Age) {
        // Read from the first byte: the header is part of what its MAC covers.
        FileSource source(input.fd, 0, input.size);
        age::ArmorSource armor(source, request.path);
        ByteSource& in = detected.form == Form::Armor ? static_cast<ByteSource&>(armor) : source;
        const BatchDone batchDone = [&] { progress.update(source.offset()); };
        return decryptAge(in, out, password.view(), context.workers, batchDone, request.path);
    }

    // The magic is read here, but decoded with the rest in the base64 form.
    const bool wholeBase64 = detected.form == Form::Base64File;
    FileSource source(input.fd, wholeBase64 ? 0 : kMagicSize, input.size, content);
    Base64Source decoded(source);
    ByteSource& in = detected.form == Form::Binary ? static_cast<ByteSource&>(source) : decoded;
    if (wholeBase64) {
        if (Status s = readDecodedMagic(in, request.path); !s.ok())
            return s;
    }
    const BatchDone batchDone = [&] { progress.update(source.offset()); };
    if (detected.format == Format::OpenSsl)
        return decryptOpenSsl(in, out, password.view(), batchDone);
    return decryptNative(in, out, context.keys, context.workers, batchDone);
}

} // namespace

std::optional<NativeHeader> nativeHeaderOf(const Request& request)
{
    Input input;
    DetectedFormat detected;
    if (!openInput(request, input).ok())
        return std::nullopt;
    FileSource whole(input.fd, 0, input.size);
    if (!detectFormat(whole, request.path, detected).ok() || detected.format != Format::Native)
        return std::nullopt;
    FileSource source(input.fd, kMagicSize, input.size);
    Base64Source decoded(source);
    ByteSource& in = detected.form == Form::Binary ? static_cast<ByteSource&>(source) : decoded;
    NativeHeader header;
    NativeHeader::Bytes headerBytes;
    if (!readNativeHeader(in, header, headerBytes).ok())
        return std::nullopt;
    return header;
}

Status runFile(const Request& request, const SecretBuffer& password, FileRunContext& context)
{
    Input input;
    if (Status s = openInput(request, input); !s.ok())
        return s;
    if (request.direction == Direction::Encrypt && password.size() == 0)
        return {UsageError, "the password is empty"};

    auto output = std::make_unique<AtomicOutput>();
    const OutputContent content = request.direction == Direction::Decrypt
                                      ? OutputContent::Plaintext
                                      : OutputContent::Ciphertext;
    const Status opened = context.folder ? output->open(context.folder, nameIn(request.destination),
                                                        request.destination, content)
                                         : output->open(request.destination, content);
    if (!opened.ok())
        return opened;
    ByteSink& file = *output;
    const bool single = !context.handOver;
    if (single) {
        context.progress.setTotal(input.size);
        context.progress.start();
    }
    const Status done = request.direction == Direction::Encrypt
                            ? encrypt(request, password, input, file, context)
                            : decrypt(request, password, input, file, context);
    if (!done.ok())
        return done;
    if (!single) {
        context.handOver(std::move(output));
        return Status::success();
    }
    if (Status s = output->commit(); !s.ok())
        return s;
    context.progress.finish();

    if (request.quietAndRemove) {
        // The output is in place: a failure to remove the input is worth a
        // warning, not a failed run.
        if (Status s = removeInput(request.path); !s.ok())
            std::fprintf(stderr, "CRYPT: warning: %s\n", escapedReason(s.message()).c_str());
    }
    return Status::success();
}

Status runRequest(const Request& request, const SecretBuffer& password)
{
    PasswordKeys keys(password.view());
    // The OpenSSL format is sealed on one thread.
    ChunkWorkers workers(request.openSslFormat ? 1 : ChunkWorkers::suggestedCount());
    Progress progress(!request.quietAndRemove, 0);
    FileRunContext context{keys, workers, progress, {}, {}};
    return runFile(request, password, context);
}

} // namespace vornik::crypt
