#include "Runner.h"

#include "AtomicOutput.h"
#include "Base64.h"
#include "ChunkWorkers.h"
#include "FileStreams.h"
#include "InputRemoval.h"
#include "NativeFormat.h"
#include "OpenSslFormat.h"
#include "Progress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::crypt {

namespace {

constexpr std::size_t kMagicSize = 8;

enum class Format
{
    Native,
    OpenSsl
};

// Writes the 8-byte magic as it is and a line feed, and everything after it
// as base64 lines: the text form.
class TextFormSink : public ByteSink
{
public:
    explicit TextFormSink(ByteSink& file) : file_(file), lines_(file) {}

    Status write(const std::uint8_t* data, std::size_t size) override
    {
        if (magicWritten_ < kMagicSize) {
            const std::size_t take = std::min(size, kMagicSize - magicWritten_);
            if (Status s = file_.write(data, take); !s.ok())
                return s;
            magicWritten_ += take;
            data += take;
            size -= take;
            if (magicWritten_ == kMagicSize) {
                const std::uint8_t lineFeed = '\n';
                if (Status s = file_.write(&lineFeed, 1); !s.ok())
                    return s;
            }
        }
        return size == 0 ? Status::success() : lines_.write(data, size);
    }
    Status finish() override { return lines_.finish(); }

private:
    ByteSink& file_;
    Base64LineSink lines_;
    std::size_t magicWritten_ = 0;
};

// True when everything from `offset` on is base64 characters, '=' or white
// space. Decides the form of an OpenSSL-format file whose salt happens to
// begin with a line feed or carriage return.
Status onlyTextFollows(int fd, std::uint64_t offset, bool& text)
{
    FileSource source(fd, offset);
    std::vector<std::uint8_t> block(1 << 20);
    text = true;
    for (;;) {
        std::size_t got = 0;
        if (Status s = source.read(block.data(), block.size(), got); !s.ok())
            return s;
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t c = block[i];
            if (!base64::isAlphabet(c) && !base64::isSpace(c) && c != '=') {
                text = false;
                return Status::success();
            }
        }
        if (got < block.size())
            return Status::success();
    }
}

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

Status openInput(const std::string& path, Input& input)
{
    input.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (input.fd < 0)
        return systemError("cannot open " + path, errno);
    struct stat st
    {
    };
    if (::fstat(input.fd, &st) != 0)
        return systemError("cannot read " + path, errno);
    if (!S_ISREG(st.st_mode))
        return {InputOutputError, path + " is not a regular file"};
    input.size = static_cast<std::uint64_t>(st.st_size);
    return Status::success();
}

Status encrypt(const Request& request, const SecretBuffer& password, const Input& input,
               ByteSink& file, Progress& progress)
{
    FileSource source(input.fd, 0);
    const BatchDone batchDone = [&] { progress.update(source.offset()); };
    TextFormSink text(file);
    ByteSink& out = request.quietAndRemove ? static_cast<ByteSink&>(text) : file;
    if (request.openSslFormat)
        return encryptOpenSsl(source, out, password.view(), batchDone);
    ChunkWorkers workers(ChunkWorkers::suggestedCount());
    return encryptNative(source, out, password.view(), workers, batchDone);
}

Status decrypt(const Request& request, const SecretBuffer& password, const Input& input,
               ByteSink& out, Progress& progress)
{
    std::uint8_t start[kMagicSize + 1] = {};
    FileSource probe(input.fd, 0);
    std::size_t got = 0;
    if (Status s = probe.read(start, sizeof start, got); !s.ok())
        return s;
    if (got < 6 || std::memcmp(start, "Salted", 6) != 0)
        return {UnrecognisedInput, request.path + " is not encrypted: it does not begin with "
                                                  "\"Salted\""};
    Format format;
    if (got >= kMagicSize && std::memcmp(start, native::kMagic, kMagicSize) == 0)
        format = Format::Native;
    else if (got >= kMagicSize && std::memcmp(start, openssl::kMagic, kMagicSize) == 0)
        format = Format::OpenSsl;
    else
        return {UnrecognisedInput, request.path + " is in an unknown format"};

    const std::uint8_t afterMagic = got > kMagicSize ? start[kMagicSize] : 0;
    bool text = afterMagic == '\n' || afterMagic == '\r';
    // The native header's version byte is never white space, so there that
    // byte alone decides (a space or tab that reflow left after the magic
    // included), and stray characters are reported while decoding.
    if (format == Format::Native && (afterMagic == ' ' || afterMagic == '\t'))
        text = true;
    if (text && format == Format::OpenSsl) {
        if (Status s = onlyTextFollows(input.fd, kMagicSize, text); !s.ok())
            return s;
    }

    FileSource source(input.fd, kMagicSize);
    Base64Source decoded(source);
    ByteSource& in = text ? static_cast<ByteSource&>(decoded) : source;
    const BatchDone batchDone = [&] { progress.update(source.offset()); };
    if (format == Format::OpenSsl)
        return decryptOpenSsl(in, out, password.view(), batchDone);
    ChunkWorkers workers(ChunkWorkers::suggestedCount());
    return decryptNative(in, out, password.view(), workers, batchDone);
}

} // namespace

Status runRequest(const Request& request, const SecretBuffer& password)
{
    Input input;
    if (Status s = openInput(request.path, input); !s.ok())
        return s;
    if (request.direction == Direction::Encrypt && password.size() == 0)
        return {UsageError, "the password is empty"};

    AtomicOutput output;
    if (Status s = output.open(request.destination); !s.ok())
        return s;
    FileSink file(output.fd());
    Progress progress(!request.quietAndRemove, input.size);
    progress.start();
    const Status done = request.direction == Direction::Encrypt
                            ? encrypt(request, password, input, file, progress)
                            : decrypt(request, password, input, file, progress);
    if (!done.ok())
        return done;
    if (Status s = output.commit(); !s.ok())
        return s;
    progress.finish();

    if (request.quietAndRemove) {
        // The output is in place: a failure to remove the input is worth a
        // warning, not a failed run.
        if (Status s = removeInput(request.path); !s.ok())
            std::fprintf(stderr, "CRYPT: warning: %s\n", s.message().c_str());
    }
    return Status::success();
}

} // namespace vornik::crypt
