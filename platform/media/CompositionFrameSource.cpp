#include "platform/media/CompositionFrameSource.h"

namespace corvane {

using ReadCode = MediaReadError::Code;

CompositionFrameSource::CompositionFrameSource(std::shared_ptr<const MediaComposition> composition,
                                               VideoOutputSettings output)
    : composition_(composition ? std::move(composition) : std::make_shared<const MediaComposition>()),
      output_(output)
{
}

std::expected<std::optional<SampleBuffer>, MediaReadError> CompositionFrameSource::frame(TrackId trackId,
                                                                                       RationalTime compositionTime)
{
    if (!compositionTime.isNumeric()) return mediaReadFailure(ReadCode::invalidTime);
    const CompositionTrack* track = composition_->track(trackId);
    if (!track) return std::nullopt;
    if (track->mediaType() != MediaType::video) return mediaReadFailure(ReadCode::noSuchTrack);
    const auto position = track->sourcePosition(compositionTime);
    if (!position) return std::nullopt;
    auto found = reader(position->source);
    if (!found) return std::unexpected(found.error());
    auto sample = (*found)->frame(position->time, output_);
    if (!sample) return std::unexpected(sample.error());
    return std::move(*sample);
}

std::expected<VideoFrameReader*, MediaReadError> CompositionFrameSource::reader(const CompositionSource& source)
{
    ReaderKey key{source.assetPath, source.trackId};
    if (const auto found = readers_.find(key); found != readers_.end()) return found->second.get();
    auto opened = asset(source.assetPath);
    if (!opened) return std::unexpected(opened.error());
    auto track = (*opened)->track(source.trackId);
    if (!track) return std::unexpected(track.error());
    auto made = VideoFrameReader::make(**opened, *track);
    if (!made) return std::unexpected(made.error());
    return readers_.emplace(std::move(key), std::move(*made)).first->second.get();
}

std::expected<std::shared_ptr<const MediaAsset>, MediaReadError> CompositionFrameSource::asset(
    const std::filesystem::path& file)
{
    if (const auto found = assets_.find(file); found != assets_.end()) return found->second;
    auto opened = MediaAsset::open(file);
    if (!opened) return std::unexpected(opened.error());
    return assets_.emplace(file, std::move(*opened)).first->second;
}

} // namespace corvane
