#include "BatchRunner.h"

#include "AtomicOutput.h"
#include "BatchReport.h"
#include "ChunkWorkers.h"
#include "OutputCommitter.h"
#include "PasswordKeys.h"
#include "Progress.h"
#include "Runner.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace vornik::crypt {

namespace {

// A file that takes long enough to do (some milliseconds) for its line to be
// worth writing at once.
constexpr std::uint64_t kLongFile = 1 << 20;

// Size of a regular file as it is now; 0 for anything else, whose run fails.
std::uint64_t sizeOf(const std::string& path)
{
    struct stat st
    {
    };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

} // namespace

ExitCode runBatch(const Request& common, const std::vector<std::string>& paths,
                  const SecretBuffer& password)
{
    if (common.direction == Direction::Encrypt && password.size() == 0) {
        std::fprintf(stderr, "CRYPT: the password is empty\n");
        return UsageError;
    }
    reportInterruptionsAsSeveralFiles();

    std::vector<std::uint64_t> sizes;
    sizes.reserve(paths.size());
    std::uint64_t total = 0;
    for (const std::string& path : paths) {
        sizes.push_back(sizeOf(path));
        total += sizes.back();
    }
    BatchReport::batch(paths.size(), total);

    // Many small files would spend a system call on each line, and their
    // outputs on a disk wait to be flushed together: before anything that
    // takes long (a key derivation, a large file), the files before it are
    // finished and their lines written, so that they are done, and shown
    // done, while it lasts.
    BatchReport::holdLines();
    OutputCommitter committer;
    const auto beforeLongStep = [&committer] {
        committer.drain();
        BatchReport::flushLines();
    };
    PasswordKeys keys(password.view());
    keys.setBeforeDerivation(beforeLongStep);
    ChunkWorkers workers(common.openSslFormat ? 1 : ChunkWorkers::suggestedCount());
    Progress progress(true, total);
    progress.start();

    // Salts and costs whose key failed on a file's first chunk before any
    // chunk opened with it, each with the first file that showed it: the
    // files after it that share it are not tried.
    std::vector<std::pair<PasswordKeys::KeyOrigin, std::size_t>> refusals;
    const auto refusingFile = [&](const Request& request) -> std::size_t {
        if (refusals.empty() || request.direction != Direction::Decrypt)
            return 0;
        const std::optional<NativeHeader> header = nativeHeaderOf(request);
        if (!header)
            return 0;
        for (const auto& [origin, number] : refusals)
            if (origin == PasswordKeys::KeyOrigin::of(*header))
                return number;
        return 0;
    };

    // Outputs are placed by the committer, possibly after later files have
    // begun (outcomes keep the list's order): the exit status is that of the
    // failure first in list order.
    std::mutex failureMutex;
    std::size_t firstFailed = paths.size() + 1;
    ExitCode firstFailure = Success;
    const auto noteFailure = [&](std::size_t number, ExitCode code) {
        const std::lock_guard lock(failureMutex);
        if (number < firstFailed) {
            firstFailed = number;
            firstFailure = code;
        }
    };
    // The folder of the file before, open: files of one folder share it.
    std::shared_ptr<OutputFolder> folder;

    std::uint64_t base = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string& path = paths[i];
        progress.setFile(base, sizes[i]);

        Request request = common;
        request.path = path;
        Status status =
            destinationFor(request.direction, path, request.destination, request.ageFormat);
        const std::size_t refusedBy = status.ok() ? refusingFile(request) : 0;
        if (refusedBy != 0) {
            committer.report([number, &path, refusedBy](const Status&) {
                BatchReport::fileUntried(number, path, refusedBy);
            });
            status = {AuthenticationFailed, "not tried"};
        } else {
            BatchReport::fileStarts(number, sizes[i], path);
            if (sizes[i] >= kLongFile)
                beforeLongStep();
            if (status.ok() && (!folder || folder->path() != folderOf(request.destination))) {
                // A folder that cannot be opened is left to the file's own
                // run, which says first what is wrong with its input.
                if (!OutputFolder::open(folderOf(request.destination), folder).ok())
                    folder.reset();
            }
            if (status.ok()) {
                const auto handOver = [&, number, destination = request.destination](
                                          std::unique_ptr<AtomicOutput> output) {
                    committer.commit(std::move(output), [&, number, destination](const Status& s) {
                        if (s.ok()) {
                            BatchReport::fileDone(number, path, destination);
                        } else {
                            BatchReport::fileFailed(number, path, s);
                            noteFailure(number, s.code());
                        }
                    });
                };
                FileRunContext context{keys, workers, progress, folder, handOver};
                status = runFile(request, password, context);
            }
            if (const auto refused = keys.takeRefusal())
                refusals.emplace_back(*refused, number);
            if (!status.ok())
                committer.report([number, &path, status](const Status&) {
                    BatchReport::fileFailed(number, path, status);
                });
        }
        if (!status.ok())
            noteFailure(number, status.code());
        base += sizes[i];
        progress.setFile(base, 0);
        progress.update(0);
    }
    // Every folder is flushed once the last of its outputs is in place.
    folder.reset();
    committer.drain();
    progress.finish();
    BatchReport::flushLines();
    return firstFailure;
}

} // namespace vornik::crypt
