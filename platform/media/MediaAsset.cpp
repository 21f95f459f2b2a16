#include "platform/media/MediaAsset.h"

#include "platform/media/FrameRotation.h"
#include "platform/media/MediaInput.h"
#include "platform/media/MediaLibraries.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

namespace corvane {

namespace {

std::int32_t timeScaleOf(AVRational timeBase)
{
    return timeBase.num == 1 && timeBase.den > 0 ? timeBase.den : 0;
}

TimeRange timeRangeOf(const AVStream& stream)
{
    const std::int32_t scale = timeScaleOf(stream.time_base);
    if (scale == 0 || stream.duration == AV_NOPTS_VALUE) return TimeRange::invalid();
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    return {RationalTime(start, scale), RationalTime(stream.duration, scale)};
}

// Where the readable samples of a track end in a file cut short after its index (a movie written
// with its index in front, then cut): at the first sample the index lists past the end of the
// file. None while every sample is there.
std::optional<std::int64_t> firstMissingSample(AVStream& stream, std::int64_t fileSize)
{
    if (fileSize <= 0) return std::nullopt;
    const int count = avformat_index_get_entries_count(&stream);
    for (int index = 0; index < count; ++index) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, index);
        if (entry->pos + entry->size > fileSize) return entry->timestamp;
    }
    return std::nullopt;
}

// The track's range up to its first missing sample; `cut` is set when one is missing.
TimeRange readableRange(AVStream& stream, std::int64_t fileSize, bool& cut)
{
    const TimeRange range = timeRangeOf(stream);
    const auto missing = firstMissingSample(stream, fileSize);
    if (!range.isValid() || !missing) return range;
    cut = true;
    const RationalTime end = std::clamp(RationalTime(*missing, range.start.timeScale), range.start, range.end());
    return TimeRange::fromStartEnd(range.start, end);
}

AssetTrack describe(AVStream& stream, MediaType mediaType, std::int64_t fileSize, bool& cut)
{
    AssetTrack track;
    track.trackId = stream.id;
    track.streamIndex = stream.index;
    track.mediaType = mediaType;
    track.timeScale = timeScaleOf(stream.time_base);
    track.timeRange = readableRange(stream, fileSize, cut);
    if (mediaType == MediaType::video) {
        track.rotation = displayRotation(stream);
        const bool sideways = track.rotation == 90 || track.rotation == 270;
        track.naturalWidth = sideways ? stream.codecpar->height : stream.codecpar->width;
        track.naturalHeight = sideways ? stream.codecpar->width : stream.codecpar->height;
        if (stream.avg_frame_rate.den > 0) track.nominalFrameRate = av_q2d(stream.avg_frame_rate);
    } else {
        track.sampleRate = stream.codecpar->sample_rate;
        track.channelCount = stream.codecpar->ch_layout.nb_channels;
    }
    return track;
}

// Said once for each file and size: a movie is opened anew by each reader of it (the editor's,
// the player's, an export's).
void reportPartialFile(const std::filesystem::path& file, std::int64_t size, RationalTime readable, RationalTime whole)
{
    static std::mutex lock;
    static std::set<std::pair<std::filesystem::path, std::int64_t>> reported;
    if (const std::scoped_lock guard(lock); !reported.emplace(file, size).second) return;
    std::ostringstream line;
    line.precision(3);
    line << std::fixed << "The movie \"" << file.string()
         << "\" is a partial file: its index lists samples past its end, so only its first " << readable.seconds() << " s";
    if (whole > readable) line << " of " << whole.seconds() << " s";
    line << " can be read.";
    reportMediaLibraryError(line.str());
}

} // namespace

std::expected<std::shared_ptr<const MediaAsset>, MediaReadError> MediaAsset::open(const std::filesystem::path& file)
{
    auto input = openMediaInput(file);
    if (!input) return std::unexpected(input.error());
    std::shared_ptr<MediaAsset> asset(new MediaAsset);
    asset->file_ = file;
    RationalTime end = RationalTime::zero();
    const std::int64_t fileSize = avio_size((*input)->pb);
    bool cut = false;
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        AVStream& stream = *(*input)->streams[i];
        const auto type = stream.codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) continue; // cover art, not a track of frames
        const MediaType mediaType = type == AVMEDIA_TYPE_VIDEO ? MediaType::video : MediaType::audio;
        asset->tracks_.push_back(describe(stream, mediaType, fileSize, cut));
        if (asset->tracks_.back().timeRange.isValid()) end = std::max(end, asset->tracks_.back().timeRange.end());
    }
    if (end == RationalTime::zero() && (*input)->duration > 0) end = RationalTime((*input)->duration, AV_TIME_BASE);
    asset->duration_ = end;
    // The reads stop before the missing samples, so FFmpeg never says the file is partial.
    if (cut) {
        const RationalTime whole((*input)->duration, AV_TIME_BASE);
        asset->indexedDuration_ = std::max(whole, end);
        reportPartialFile(file, fileSize, end, whole);
    }
    return asset;
}

std::vector<AssetTrack> MediaAsset::tracks(MediaType mediaType) const
{
    std::vector<AssetTrack> found;
    std::ranges::copy_if(tracks_, std::back_inserter(found),
                         [mediaType](const AssetTrack& track) { return track.mediaType == mediaType; });
    return found;
}

std::expected<AssetTrack, MediaReadError> MediaAsset::track(TrackId trackId) const
{
    const auto found = std::ranges::find(tracks_, trackId, &AssetTrack::trackId);
    if (found == tracks_.end()) return mediaReadFailure(MediaReadError::Code::noSuchTrack);
    return *found;
}

std::expected<AssetTrack, MediaReadError> MediaAsset::firstTrack(MediaType mediaType) const
{
    const auto found = std::ranges::find(tracks_, mediaType, &AssetTrack::mediaType);
    if (found == tracks_.end()) return mediaReadFailure(MediaReadError::Code::noSuchTrack);
    return *found;
}

} // namespace corvane
