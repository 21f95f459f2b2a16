#include "Corvane/documents/UnreadSettingsFile.h"

#include "commons/files/ItemCopy.h"

#include <string>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

namespace {

fs::path keptName(const fs::path& file, int number)
{
    const std::string suffix = number == 1 ? " (unreadable)" : " (unreadable " + std::to_string(number) + ")";
    return file.parent_path() / (file.stem().string() + suffix + file.extension().string());
}

} // namespace

std::expected<fs::path, std::error_code> keepUnreadSettingsFile(const fs::path& file)
{
    std::error_code ec;
    for (int number = 1; number < 1000; ++number) {
        const fs::path kept = keptName(file, number);
        if (fs::exists(fs::symlink_status(kept, ec))) continue;
        fs::create_hard_link(file, kept, ec);
        if (!ec) return kept;
        if (ec == std::errc::file_exists) continue;
        // A copy, made new and never over a file there. One cut short (a full disk) would pose as
        // the kept file: it goes, and the copy's own error is the reason.
        const std::error_code copied = wren::copyItemTree(file, kept);
        if (!copied) return kept;
        if (copied == std::errc::file_exists) continue;
        fs::remove(kept, ec);
        return std::unexpected(copied);
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<fs::path, std::error_code> UnreadSettingsFileKeeper::keep(const fs::path& file)
{
    const std::lock_guard lock(mutex_);
    if (kept_) return *kept_;
    auto kept = keepUnreadSettingsFile(file);
    if (kept) {
        kept_ = *kept;
        newlyKept_ = true;
    }
    return kept;
}

std::optional<fs::path> UnreadSettingsFileKeeper::takeNewlyKept()
{
    const std::lock_guard lock(mutex_);
    if (!std::exchange(newlyKept_, false)) return std::nullopt;
    return kept_;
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
                            false, true};
}

} // namespace corvane
