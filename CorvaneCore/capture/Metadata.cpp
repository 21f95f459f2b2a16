/*
 * Saves a recording's metadata as JSON and reads it back. Saving encodes the whole text before
 * touching the disk, then replaces the file in one step; importing parses, then decodes into a
 * fresh object that is handed out only on success.
 */
#include "CorvaneCore/capture/Metadata.h"

#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvane {
namespace {

// Writes a new hidden file beside `url` and renames it onto `url`: readers see the old file or
// the whole new one. The file is private to the user (mkstemp's 0600): it holds what was typed.
bool writeAtomically(const std::filesystem::path& url, std::string_view bytes)
{
    // A bare file name has no parent, so "take.json" uses the current folder. Staying in the
    // target's folder keeps the rename within one file system, which rename() needs.
    const std::filesystem::path folder = url.has_parent_path() ? url.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + url.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    // Synced before the rename, so the final name is not given to data still waiting to reach the
    // disk.
    const bool written = writeEveryByte(descriptor, bytes) == 0 && ::fsync(descriptor) == 0;
    // Closed even after a failed write, so the descriptor does not leak.
    const bool closed = ::close(descriptor) == 0;
    if (written && closed && ::rename(temporary.c_str(), url.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace

std::expected<void, MetadataSaveError> Metadata::save(const std::filesystem::path& url) const
{
    const auto text = jsonString(*this);
    if (!text) return std::unexpected(MetadataSaveError::encodingFailed);
    if (!writeAtomically(url, *text)) return std::unexpected(MetadataSaveError::writeFailed);
    return {};
}

std::shared_ptr<Metadata> Metadata::import(std::string_view string)
{
    auto metadata = std::make_shared<Metadata>();
    auto json = parseJson(string);
    // Parse and decode errors meet in one status, so either is logged once below.
    DecodeStatus status = json ? decodeValue(*json, *metadata) : DecodeStatus(std::unexpected(json.error()));
    if (!status) {
        wren::AppLogger::error(status.error(), "import(string:)", 341);
        return nullptr;
    }
    return metadata;
}

void Metadata::setHotkeysOptions(HotKeysOptions options)
{
    hotkeysOptions_ = options;
    hotKeyRanges_.clear();
}

DecodeStatus decodeValue(const Json& json, Metadata& value)
{
    KeyedReader in(json);
    // Display bounds, origin and ratio are not read, so an imported object keeps their defaults,
    // such as a ratio of 1 by 1.
    in.required("cursors", value.cursors_).required("entries", value.entries_);
    return in.finish();
}

Encoded encodeValue(const Metadata& value)
{
    KeyedWriter out;
    out("cursors", value.cursors_)("entries", value.entries_);
    return std::move(out).finish();
}

} // namespace corvane
