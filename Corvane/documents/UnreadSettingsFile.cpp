#include "Corvane/documents/UnreadSettingsFile.h"

#include "commons/files/ItemCopy.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::error_code lastSystemError() { return {errno, std::system_category()}; }

fs::path keptName(const fs::path& file, int number)
{
    const std::string suffix = number == 1 ? " (unreadable)" : " (unreadable " + std::to_string(number) + ")";
    return file.parent_path() / (file.stem().string() + suffix + file.extension().string());
}

// Gives the first free kept name with `give` (a link to the file, or the name of its whole copy),
// going on to the next where a name was taken meanwhile.
template <typename Give>
std::expected<fs::path, std::error_code> giveFreeKeptName(const fs::path& file, Give give)
{
    for (int number = 1; number < 1000; ++number) {
        const fs::path kept = keptName(file, number);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(kept, ec))) continue;
        const std::error_code given = give(kept);
        if (!given) return kept;
        if (given != std::errc::file_exists) return std::unexpected(given);
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

// The copy's bytes on the disk before it takes a kept name: a crash then leaves it whole or
// under its temporary name. A link copied as a link has nothing of its own to flush.
std::error_code flushToDisk(const fs::path& copy)
{
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(copy, ec))) return {};
    const FileDescriptor descriptor(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (descriptor.get() < 0 || ::fsync(descriptor.get()) != 0) return lastSystemError();
    return {};
}

// The name, given to the whole copy, stays over a crash. At worst the copy is lost under its
// temporary name, which the next listing removes: nothing is told for that.
void flushFolder(const fs::path& folder)
{
    const FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.get() >= 0) (void)::fsync(descriptor.get());
}

// Renames without replacing a file there (EEXIST then). A file system that cannot rename so
// links the name and drops the temporary one; one without links either is looked at
// first, which only another program naming the same file meanwhile could outrun.
std::error_code renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return lastSystemError();
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return {};
    }
    if (errno == EEXIST) return lastSystemError();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::file_exists);
    if (::rename(from.c_str(), to.c_str()) != 0) return lastSystemError();
    return {};
}

// The copy is made under a hidden name of its own (as a half-written member of the package is,
// which no reader takes for a kept file and the next listing of the documents removes), flushed,
// and only then named: a copy cut short, by a full disk or by a process killed meanwhile, never
// stands under a kept name. What a failure left goes at once, and the copy's own error is the
// reason.
std::expected<fs::path, std::error_code> keepCopy(const fs::path& file)
{
    const fs::path copy = hiddenNameBeside(file);
    std::error_code error = wren::copyItemTree(file, copy);
    if (!error) error = flushToDisk(copy);
    std::expected<fs::path, std::error_code> kept = std::unexpected(error);
    if (!error) kept = giveFreeKeptName(file, [&](const fs::path& name) { return renameWithoutReplacing(copy, name); });
    if (!kept) {
        std::error_code ec;
        fs::remove(copy, ec);
        return kept;
    }
    flushFolder(file.parent_path());
    return kept;
}

} // namespace

std::expected<fs::path, std::error_code> keepUnreadSettingsFile(const fs::path& file)
{
    auto linked = giveFreeKeptName(file, [&](const fs::path& name) {
        std::error_code ec;
        fs::create_hard_link(file, name, ec);
        return ec;
    });
    if (linked || linked.error() == std::errc::file_exists) return linked;
    return keepCopy(file);
}

std::expected<fs::path, std::error_code> UnreadSettingsFileKeeper::keep(const fs::path& file)
{
    const std::lock_guard lock(mutex_);
    if (kept_) return *kept_;
    auto kept = keepUnreadSettingsFile(file);
    if (!kept) {
        failure_ = kept.error();
        return kept;
    }
    wren::AppLogger::error("The document at " + file.parent_path().string() +
                           ": its settings file, which could not be read whole, is kept as " + kept->string());
    kept_ = *kept;
    failure_.reset();
    newlyKept_ = true;
    return kept;
}

std::optional<fs::path> UnreadSettingsFileKeeper::takeNewlyKept()
{
    const std::lock_guard lock(mutex_);
    if (!std::exchange(newlyKept_, false)) return std::nullopt;
    return kept_;
}

std::optional<std::error_code> UnreadSettingsFileKeeper::failure() const
{
    const std::lock_guard lock(mutex_);
    return failure_;
}

PresentableError keptSettingsFileNotice(const fs::path& kept)
{
    return PresentableError{"The settings file this document was saved with could not be read whole: it is kept apart.",
                            "The document now saves the settings it shows. Its old settings file is kept as \"" +
                                kept.string() + "\".",
                            false, true};
}

PresentableError unkeptSettingsFileNotice(const fs::path& file, const std::error_code& error)
{
    return PresentableError{"The settings file this document was saved with could not be read whole, nor kept apart.",
                            "\"" + file.string() + "\" could not be copied: " + error.message()
                                + ". The document's changes are not saved over it until it can be kept.",
                            false, false};
}

} // namespace corvane
