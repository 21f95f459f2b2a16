/*
 * Ties a temporary file and its folder to one owner at a time: a move hands over the path and
 * marks the source as kept, so that the source's own discard() removes nothing.
 */
#include "CorvaneCore/composition/TemporaryOutputFile.h"

#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"

#include <system_error>
#include <utility>

namespace corvane {

std::optional<TemporaryOutputFile> TemporaryOutputFile::make()
{
    auto path = wren::FileUtils::tempraryFile();
    if (!path) return std::nullopt;
    return TemporaryOutputFile(std::move(*path));
}

TemporaryOutputFile::TemporaryOutputFile(TemporaryOutputFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), kept_(std::exchange(other.kept_, true))
{
}

TemporaryOutputFile& TemporaryOutputFile::operator=(TemporaryOutputFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far has to go first: once path_ is overwritten, nothing here could find
        // its folder again.
        discard();
        path_ = std::exchange(other.path_, {});
        kept_ = std::exchange(other.kept_, true);
    }
    return *this;
}

TemporaryOutputFile::~TemporaryOutputFile() { discard(); }

void TemporaryOutputFile::discard()
{
    if (kept_ || path_.empty()) return;
    // Set before the removal, so that a later call, such as the destructor's, returns at once even
    // when the removal failed.
    kept_ = true;
    // The folder was made for this file alone.
    std::error_code failure;
    std::filesystem::remove_all(path_.parent_path(), failure);
    if (failure)
        wren::AppLogger::error("cannot remove the temporary output " + path_.parent_path().string() + ": " +
                               failure.message());
}

} // namespace corvane
