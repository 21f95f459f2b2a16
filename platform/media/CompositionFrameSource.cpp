/*
 * Turns a track and a composition time into a decoded frame in two stages. lookup() maps the time
 * to a reader and a source time, opening files and readers through two caches, and the reader then
 * decodes. frames() does all lookups on the calling thread before any decoding starts, so the
 * caches are not touched while worker threads run. Each reader is used by one thread at a time,
 * because the work is split by reader and not by track.
 */
#include "platform/media/CompositionFrameSource.h"

#include <future>
#include <iterator>

namespace corvane {

using ReadCode = MediaReadError::Code;

// A null composition is replaced by an empty one, so composition_ can be dereferenced everywhere
// without a check.
CompositionFrameSource::CompositionFrameSource(std::shared_ptr<const MediaComposition> composition,
                                               VideoOutputSettings output)
    : composition_(composition ? std::move(composition) : std::make_shared<const MediaComposition>()),
      output_(output)
{
}

std::expected<std::optional<SampleBuffer>, MediaReadError>
CompositionFrameSource::frame(TrackId trackId, RationalTime compositionTime, std::stop_token stop)
{
    auto found = lookup(trackId, compositionTime);
    if (!found) return std::unexpected(found.error());
    // An empty lookup is a normal outcome, not an error: nothing plays on the track at this time.
    if (!found->reader) return std::nullopt;
    auto sample = found->reader->frame(found->time, output_, std::move(stop));
    if (!sample) return std::unexpected(sample.error());
    return std::move(*sample);
}

std::expected<std::map<TrackId, SampleBuffer>, MediaReadError> CompositionFrameSource::frames(
    const std::vector<TrackId>& trackIds, RationalTime compositionTime, std::stop_token stop)
{
    // Readers are opened here, one at a time; each then decodes its own tracks' frames in order.
    std::vector<Lookup> lookups;
    // Maps each reader to indices into lookups, which runs parallel to trackIds. If the first and
    // third tracks share reader A and the second uses B, this holds A: 0, 2 and B: 1.
    std::map<VideoFrameReader*, std::vector<std::size_t>> byReader;
    for (const TrackId trackId : trackIds) {
        auto found = lookup(trackId, compositionTime);
        // A failed lookup returns before any track is decoded.
        if (!found) return std::unexpected(found.error());
        if (found->reader) byReader[found->reader].push_back(lookups.size());
        lookups.push_back(*found);
    }
    // Sized up front so that the threads write to separate elements and nothing reallocates under
    // them. The initial error stays only in entries without a reader, which the last loop skips.
    std::vector<std::expected<SampleBuffer, MediaReadError>> samples(lookups.size(),
                                                                     std::unexpected(MediaReadError{ReadCode::noMediaData}));
    auto decode = [&](const std::vector<std::size_t>& indices) {
        for (const std::size_t index : indices) samples[index] = lookups[index].reader->frame(lookups[index].time, output_, stop);
    };
    std::vector<std::future<void>> others;
    // The first group is left for the calling thread, so a single reader starts no thread. The
    // step of 0 for an empty map avoids advancing past its end. Passing the indices by reference
    // works because byReader is unchanged until every worker has been waited for.
    for (auto each = std::next(byReader.begin(), byReader.empty() ? 0 : 1); each != byReader.end(); ++each)
        others.push_back(std::async(std::launch::async, decode, std::cref(each->second)));
    if (!byReader.empty()) decode(byReader.begin()->second);
    // Waits for each worker before samples is read, and rethrows an exception that one of them
    // raised.
    for (auto& other : others) other.get();

    std::map<TrackId, SampleBuffer> found;
    for (std::size_t index = 0; index < lookups.size(); ++index) {
        if (!lookups[index].reader) continue;
        // Walking by index reports the error of the earliest track asked for, whichever thread
        // failed first.
        if (!samples[index]) return std::unexpected(samples[index].error());
        // For a track id listed twice, emplace keeps the first sample.
        found.emplace(trackIds[index], std::move(*samples[index]));
    }
    return found;
}

// A track the composition lacks and a time with no media both give a Lookup with a null reader;
// only a bad time, a non-video track or a failed opening is an error.
std::expected<CompositionFrameSource::Lookup, MediaReadError> CompositionFrameSource::lookup(TrackId trackId,
                                                                                           RationalTime compositionTime)
{
    if (!compositionTime.isNumeric()) return mediaReadFailure(ReadCode::invalidTime);
    const CompositionTrack* track = composition_->track(trackId);
    if (!track) return Lookup{};
    if (track->mediaType() != MediaType::video) return mediaReadFailure(ReadCode::noSuchTrack);
    const auto position = track->sourcePosition(compositionTime);
    if (!position) return Lookup{};
    auto found = reader(position->source);
    if (!found) return std::unexpected(found.error());
    return Lookup{*found, position->time};
}

std::expected<VideoFrameReader*, MediaReadError> CompositionFrameSource::reader(const CompositionSource& source)
{
    // The source's timeRange is not part of the key, so sources that differ only in it share one
    // reader.
    ReaderKey key{source.assetPath, source.trackId};
    if (const auto found = readers_.find(key); found != readers_.end()) return found->second.get();
    auto opened = asset(source.assetPath);
    if (!opened) return std::unexpected(opened.error());
    auto track = (*opened)->track(source.trackId);
    if (!track) return std::unexpected(track.error());
    auto made = VideoFrameReader::make(**opened, *track);
    if (!made) return std::unexpected(made.error());
    // The raw pointer stays valid as the map grows, since the map owns the reader through a
    // unique_ptr and entries are not erased. Failures are not stored, so a later call tries again.
    return readers_.emplace(std::move(key), std::move(*made)).first->second.get();
}

std::expected<std::shared_ptr<const MediaAsset>, MediaReadError> CompositionFrameSource::asset(
    const std::filesystem::path& file)
{
    // Paths are compared as written, so two spellings of the same file are opened separately.
    if (const auto found = assets_.find(file); found != assets_.end()) return found->second;
    auto opened = MediaAsset::open(file);
    if (!opened) return std::unexpected(opened.error());
    return assets_.emplace(file, std::move(*opened)).first->second;
}

} // namespace corvane
