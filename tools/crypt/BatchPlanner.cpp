#include "BatchPlanner.h"

#include "BatchReport.h"
#include "LineProtocol.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vornik::crypt {

namespace {

// Below this many destinations in one folder, a look at each is cheaper than
// reading a listing that may be far longer.
constexpr std::size_t kListingFrom = 8;
// Lines are written in blocks of about this size, not one write each.
constexpr std::size_t kWriteBlock = 64 * 1024;

struct Place
{
    std::string folder;
    std::string name;
};

Place placeOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Who is asking, for telling readable files by their mode bits.
struct Caller
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    std::vector<gid_t> groups = supplementaryGroups();

    static std::vector<gid_t> supplementaryGroups()
    {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count > 0 && ::getgroups(count, groups.data()) != count)
            groups.clear();
        return groups;
    }

    // True when the mode bits of the caller's class allow reading. Where they
    // do not, the kernel is asked: they may be overruled (the superuser).
    bool modeAllowsReading(const struct stat& st) const
    {
        if (st.st_uid == uid)
            return (st.st_mode & S_IRUSR) != 0;
        if (st.st_gid == gid || std::find(groups.begin(), groups.end(), st.st_gid) != groups.end())
            return (st.st_mode & S_IRGRP) != 0;
        return (st.st_mode & S_IROTH) != 0;
    }
};

// One folder of the paths: names are looked up from its descriptor, so each
// lookup walks one name instead of the whole path.
class Folder
{
public:
    explicit Folder(const std::string& path)
        : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~Folder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The name's entry, following a symbolic link unless `noFollow`: from the
    // folder's descriptor, or by the whole path where there is none.
    int stat(const std::string& path, const std::string& name, struct stat& st, bool noFollow) const
    {
        if (fd_ < 0 || name.empty())
            return noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
        return ::fstatat(fd_, name.c_str(), &st, noFollow ? AT_SYMLINK_NOFOLLOW : 0);
    }

    int access(const std::string& path, const std::string& name) const
    {
        if (fd_ < 0 || name.empty())
            return ::access(path.c_str(), R_OK);
        return ::faccessat(fd_, name.c_str(), R_OK, 0);
    }

    // Every name in the folder and its type (DT_UNKNOWN where the file
    // system does not tell); nothing when it cannot be read.
    using Listing = std::unordered_map<std::string, unsigned char>;
    std::optional<Listing> listing() const
    {
        DIR* dir = fd_ >= 0 ? ::fdopendir(::dup(fd_)) : ::opendir(path_.c_str());
        if (dir == nullptr)
            return std::nullopt;
        Listing listing;
        errno = 0;
        while (const dirent* entry = ::readdir(dir))
            listing.emplace(entry->d_name, entry->d_type);
        const bool complete = errno == 0;
        ::closedir(dir);
        if (!complete)
            return std::nullopt;
        return listing;
    }

private:
    std::string path_;
    int fd_;
};

// What the run would refuse the input for before reading it, in its words.
Status checkInput(const Folder& folder, const std::string& path, const std::string& name,
                  const Caller& caller)
{
    struct stat st
    {
    };
    if (folder.stat(path, name, st, false) != 0)
        return systemError("cannot open " + path, errno);
    if (!S_ISREG(st.st_mode))
        return {InputOutputError, path + " is not a regular file"};
    if (!caller.modeAllowsReading(st) && folder.access(path, name) != 0)
        return systemError("cannot open " + path, errno);
    return Status::success();
}

std::string_view stateByLookup(const Folder& folder, const std::string& path,
                               const std::string& name)
{
    struct stat st
    {
    };
    if (folder.stat(path, name, st, true) != 0)
        return errno == ENOENT ? protocol::kDestinationAbsent : protocol::kDestinationBlocked;
    return S_ISDIR(st.st_mode) ? protocol::kDestinationBlocked : protocol::kDestinationExists;
}

struct Planned
{
    Status refusal;
    std::string destination;
    std::string_view state;
};

// Plans the paths of one folder: `indices` into `paths` and `plans`.
void planFolder(const std::string& folderPath, const std::vector<std::size_t>& indices,
                const std::vector<std::string>& paths, const Caller& caller,
                std::vector<Planned>& plans)
{
    const Folder folder(folderPath);
    std::size_t accepted = 0;
    for (const std::size_t i : indices) {
        plans[i].refusal = checkInput(folder, paths[i], placeOf(paths[i]).name, caller);
        accepted += plans[i].refusal.ok() ? 1 : 0;
    }
    // Destinations are siblings of their inputs: one listing tells for all.
    const std::optional<Folder::Listing> listing =
        accepted >= kListingFrom ? folder.listing() : std::nullopt;
    for (const std::size_t i : indices) {
        Planned& plan = plans[i];
        if (!plan.refusal.ok())
            continue;
        const std::string name = placeOf(plan.destination).name;
        const auto entry = listing ? listing->find(name) : Folder::Listing::const_iterator();
        if (!listing || (entry != listing->end() && entry->second == DT_UNKNOWN))
            plan.state = stateByLookup(folder, plan.destination, name);
        else if (entry == listing->end())
            plan.state = protocol::kDestinationAbsent;
        else
            plan.state = entry->second == DT_DIR ? protocol::kDestinationBlocked
                                                 : protocol::kDestinationExists;
    }
}

} // namespace

ExitCode planBatch(const Request& common, const std::vector<std::string>& paths)
{
    std::vector<Planned> plans(paths.size());
    std::unordered_map<std::string, std::vector<std::size_t>> byFolder;
    std::vector<std::string> folderOrder;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        plans[i].refusal =
            destinationFor(common.direction, paths[i], plans[i].destination, common.ageFormat);
        if (!plans[i].refusal.ok())
            continue;
        auto [found, added] = byFolder.try_emplace(placeOf(paths[i]).folder);
        if (added)
            folderOrder.push_back(found->first);
        found->second.push_back(i);
    }
    const Caller caller;
    for (const std::string& folder : folderOrder)
        planFolder(folder, byFolder[folder], paths, caller, plans);

    ExitCode firstFailure = Success;
    std::string lines;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Planned& plan = plans[i];
        if (plan.refusal.ok()) {
            lines += BatchReport::plannedLine(i + 1, paths[i], plan.destination, plan.state);
        } else {
            lines += BatchReport::failedLine(i + 1, paths[i], plan.refusal);
            BatchReport::failureOnStandardError(paths[i], plan.refusal);
            if (firstFailure == Success)
                firstFailure = plan.refusal.code();
        }
        if (lines.size() >= kWriteBlock) {
            BatchReport::writeLines(lines);
            lines.clear();
        }
    }
    BatchReport::writeLines(lines);
    return firstFailure;
}

} // namespace vornik::crypt
