#include "Corvane/documents/UnreadSettingsFile.h"

#include <string>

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
        // A file system without hard links: a copy, which never replaces a file there.
        ec.clear();
        if (fs::copy_file(file, kept, fs::copy_options::none, ec)) return kept;
        if (ec != std::errc::file_exists) return std::unexpected(ec);
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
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
                            "The document now saves the settings it shows over \"" + file.string() +
                                "\", which could not be copied: " + error.message() + ".",
                            false, true};
}

} // namespace corvane
