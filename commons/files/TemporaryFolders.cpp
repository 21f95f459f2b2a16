/*
 * Writes the owning process into the names of temporary folders and reads it back to find those
 * left behind. A name counts as ended when /proc shows no process with both its id and its start
 * time. temporaryFolderPattern() and namedOwner() have to agree on the format, or leftovers are no
 * longer recognised.
 */
#include "commons/files/TemporaryFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace wren {
namespace {

namespace fs = std::filesystem;

struct ProcessIdentity {
    long id = 0;
    unsigned long long startTime = 0; // clock ticks after boot (/proc/<id>/stat, field 22)

    bool operator==(const ProcessIdentity&) const = default;
};

// The process's start time; none when it does not run (or /proc is not there).
std::optional<unsigned long long> processStartTime(long id)
{
    std::ifstream in("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // The name, in parentheses, may hold spaces and parentheses: the fields follow the last ')'.
    const auto closing = line.rfind(')');
    if (closing == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(closing + 1));
    std::string field;
    // The first field after the name is number 3, so this skips fields 3 to 21 and leaves the
    // stream at field 22.
    for (int index = 3; index < 22 && (fields >> field); ++index) {
    }
    unsigned long long startTime = 0;
    if (!(fields >> startTime)) return std::nullopt;
    return startTime;
}

std::optional<ProcessIdentity> thisProcess()
{
    const long id = ::getpid();
    const auto started = processStartTime(id);
    if (!started) return std::nullopt;
    return ProcessIdentity{id, *started};
}

// Takes a number and the hyphen after it off the front of `text`: "4711-98231-Ab3xYz" gives 4711
// and leaves "98231-Ab3xYz". A number without a following hyphen is refused and `text` stays as it
// was.
template <typename Number>
bool readNumber(std::string_view& text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '-') return false;
    text.remove_prefix(std::size_t(end - text.data()) + 1);
    return true;
}

// "wren-<id>-<start time>-<six letters>".
std::optional<ProcessIdentity> namedOwner(const std::string& name)
{
    if (!name.starts_with(temporaryFolderPrefix)) return std::nullopt;
    std::string_view rest(name);
    rest.remove_prefix(temporaryFolderPrefix.size());
    ProcessIdentity owner;
    // from_chars accepts a minus sign for the signed id, hence the check for a positive value.
    // What remains must be the six characters mkdtemp filled in.
    if (!readNumber(rest, owner.id) || !readNumber(rest, owner.startTime) || owner.id <= 0 || rest.size() != 6)
        return std::nullopt;
    return owner;
}

// Uses lstat, so a link to a folder does not pass, and compares the owner with the effective user.
bool isUsersFolder(const fs::path& folder)
{
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

} // namespace

std::string temporaryFolderPattern(const fs::path& base)
{
    const auto self = thisProcess();
    // Without a start time the name carries no owner. Such a folder is later reported as unknown
    // and so is never listed as ended.
    if (!self) return (base / (std::string(temporaryFolderPrefix) + "XXXXXX")).string();
    return (base / (std::string(temporaryFolderPrefix) + std::to_string(self->id) + "-" +
                    std::to_string(self->startTime) + "-XXXXXX"))
        .string();
}

TemporaryFolderOwner temporaryFolderOwner(const fs::path& folder)
{
    const auto owner = namedOwner(folder.filename().string());
    if (!owner) return TemporaryFolderOwner::unknown;
    // Checked first, since this process would otherwise be reported as running.
    if (const auto self = thisProcess(); self && *self == *owner) return TemporaryFolderOwner::thisProcess;
    const auto started = processStartTime(owner->id);
    // A live process with the same id but another start time is a later one, so the folder's owner
    // has ended.
    return started && *started == owner->startTime ? TemporaryFolderOwner::running : TemporaryFolderOwner::ended;
}

std::vector<fs::path> endedTemporaryFolders(const fs::path& base)
{
    std::vector<fs::path> ended;
    std::error_code error;
    // A folder that cannot be read gives an empty list, and an error on the way ends the walk with
    // what was found so far.
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error))
        if (temporaryFolderOwner(it->path()) == TemporaryFolderOwner::ended && isUsersFolder(it->path()))
            ended.push_back(it->path());
    // Directory iteration has no defined order.
    std::ranges::sort(ended);
    return ended;
}

} // namespace wren
