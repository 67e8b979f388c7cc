#include "BatchPlanner.h"

#include "BatchReport.h"
#include "LineProtocol.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vornik::crypt {

namespace {

// Below this many destinations in one folder, a stat of each is cheaper than
// reading a listing that may be far longer.
constexpr std::size_t kListingFrom = 8;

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

// The entries of one folder and whether each is a folder, as its listing says
// (DT_UNKNOWN where the file system does not tell).
using Listing = std::unordered_map<std::string, unsigned char>;

std::optional<Listing> readListing(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    Listing listing;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get()))
        listing.emplace(entry->d_name, entry->d_type);
    if (errno != 0)
        return std::nullopt;
    return listing;
}

std::string_view stateByStat(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? protocol::kDestinationAbsent : protocol::kDestinationBlocked;
    return S_ISDIR(st.st_mode) ? protocol::kDestinationBlocked : protocol::kDestinationExists;
}

// What the run would refuse the input for before reading it, as its own
// messages say.
Status checkInput(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return systemError("cannot open " + path, errno);
    if (!S_ISREG(st.st_mode))
        return {InputOutputError, path + " is not a regular file"};
    if (::access(path.c_str(), R_OK) != 0)
        return systemError("cannot open " + path, errno);
    return Status::success();
}

} // namespace

ExitCode planBatch(const Request& common, const std::vector<std::string>& paths)
{
    std::vector<std::string> destinations(paths.size());
    std::vector<Status> refusals(paths.size());
    std::unordered_map<std::string, std::size_t> perFolder;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        refusals[i] = destinationFor(common.direction, paths[i], destinations[i]);
        if (refusals[i].ok())
            refusals[i] = checkInput(paths[i]);
        if (refusals[i].ok())
            ++perFolder[placeOf(destinations[i]).folder];
    }

    std::unordered_map<std::string, std::optional<Listing>> listings;
    ExitCode firstFailure = Success;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::size_t number = i + 1;
        if (!refusals[i].ok()) {
            BatchReport::fileFailed(number, paths[i], refusals[i]);
            if (firstFailure == Success)
                firstFailure = refusals[i].code();
            continue;
        }
        const std::string& destination = destinations[i];
        const Place place = placeOf(destination);
        std::string_view state;
        if (perFolder[place.folder] < kListingFrom) {
            state = stateByStat(destination);
        } else {
            auto found = listings.find(place.folder);
            if (found == listings.end())
                found = listings.emplace(place.folder, readListing(place.folder)).first;
            const std::optional<Listing>& listing = found->second;
            const auto entry = listing ? listing->find(place.name) : Listing::const_iterator();
            if (!listing || (entry != listing->end() && entry->second == DT_UNKNOWN))
                state = stateByStat(destination);
            else if (entry == listing->end())
                state = protocol::kDestinationAbsent;
            else
                state = entry->second == DT_DIR ? protocol::kDestinationBlocked
                                                : protocol::kDestinationExists;
        }
        BatchReport::filePlanned(number, paths[i], destination, state);
    }
    return firstFailure;
}

} // namespace vornik::crypt
