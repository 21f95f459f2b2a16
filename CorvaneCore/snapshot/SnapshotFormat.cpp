/*
 * Maps an output format to its file extension and movie container; the switches have no default,
 * so compilers can warn about a new format left out.
 */
#include "CorvaneCore/snapshot/SnapshotFormat.h"

namespace corvane {

std::string_view fileExtension(SnapshotFormat format)
{
    switch (format) {
    case SnapshotFormat::png: return "png";
    case SnapshotFormat::gif: return "gif";
    case SnapshotFormat::apng: return "png";
    case SnapshotFormat::mov: return "mov";
    case SnapshotFormat::mp4: return "mp4";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "png";
}

std::optional<MovieContainer> avFileType(SnapshotFormat format)
{
    switch (format) {
    case SnapshotFormat::mov: return MovieContainer::quickTime;
    case SnapshotFormat::mp4: return MovieContainer::mpeg4;
    case SnapshotFormat::png:
    case SnapshotFormat::gif:
    case SnapshotFormat::apng: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
