// The composition half of the movie compositor: the tracks, the trim bounds and the metadata.
// The video composition and the audio mix are in MovieCompositorVideoComposition.cpp.

#include "CorvaneCore/composition/MovieCompositor.h"

#include "CorvaneCore/imaging/AnnotationsImagesCache.h"
#include "CorvaneCore/movies/TrimmedRange.h"
#include "commons/logging/AppLogger.h"

#include <algorithm>

namespace corvane {
namespace {

// The part of `range` that lies within `bounds`; an empty range at the later start when they do
// not meet.
TimeRange intersection(const TimeRange& range, const TimeRange& bounds)
{
    // 2 s to 10 s within 0 s to 6 s gives 2 s to 6 s. For 8 s to 10 s the end (6) falls before the
    // start (8), so the result is empty at 8 s.
    const RationalTime start = std::max(range.start, bounds.start);
    const RationalTime end = std::min(range.end(), bounds.end());
    if (end <= start) return {start, RationalTime::zero()};
    return TimeRange::fromStartEnd(start, end);
}

bool sameUrl(const std::optional<QUrl>& recorded, const std::optional<QUrl>& wanted)
{
    // Two missing addresses count as the same, so a comment that was absent and still is needs no
    // change.
    if (recorded.has_value() != wanted.has_value()) return false;
    return !recorded || *recorded == *wanted;
}

} // namespace

// One track to cut from an asset.
struct MovieCompositor::Insertion {
    QUrl url;
    TrackId trackId;
    MediaType mediaType;
    // A view, not a copy: the text must outlive the insertion, as the literals passed below do.
    std::string_view failureMessage; // logged when the composition gives no track; none: nothing
};

MovieCompositor::MovieCompositor(bool previewMode) : previewMode_(previewMode) {}

std::shared_ptr<const MovieComposition> MovieCompositor::composition() const
{
    // The copy is made under the lock, so that it cannot catch an update between taking tracks out
    // and putting new ones in.
    std::lock_guard guard(compositionLock_);
    return std::make_shared<CompositorComposition>(composition_.immutableCopy());
}

TimeRange MovieCompositor::timeRange() const
{
    // resetTracks makes the total duration indefinite, and it stays so until insertTrack reads the
    // main video's; until then there is nothing to trim.
    if (!totalDuration_.isNumeric()) return TimeRange::zero();
    return trimmedRange(startTime_, endTime_, totalDuration_);
}

// Cuts nothing by itself: insertedRange reads the bounds when a track is next inserted, and
// insertTrack leaves a track that is already there as it was cut.
void MovieCompositor::setTimeBounds(RationalTime start, RationalTime end)
{
    startTime_ = start;
    endTime_ = end;
}

void MovieCompositor::updateTimeBounds()
{
    if (!movieAttributes_) return;
    const RationalTime start = movieAttributes_->startTime.cmTime();
    const RationalTime end = movieAttributes_->endTime.cmTime();
    // Bounds that are not numeric become zero and indefinite, the pair that insertedRange takes
    // for "no trim".
    setTimeBounds(start.isNumeric() ? start : RationalTime::zero(), end.isNumeric() ? end : RationalTime::indefinite());
}

std::expected<bool, MovieCompositorError> MovieCompositor::update(const MovieContent& content)
{
    return updateWithAssets(content, nullptr);
}

std::expected<bool, MovieCompositorError>
MovieCompositor::updateWithAssets(const MovieContent& content, std::shared_ptr<const MovieOpenedAssets> opened)
{
    // Null, or assets of another kind, come out of the cast as null; assetFor then opens the files
    // itself.
    const auto status = updateComposition(content, std::dynamic_pointer_cast<const OpenedMovieAssets>(opened));
    if (!status) return std::unexpected(status.error());
    return *status == MovieCompositionStatus::compositionChanged;
}

std::expected<MovieCompositionStatus, MovieCompositorError>
MovieCompositor::updateComposition(const MovieContent& content, std::shared_ptr<const OpenedMovieAssets> opened)
{
    std::unique_lock guard(compositionLock_);
    // Held for this one update, where assetFor and readMetadata look into it. updateLocked has
    // many early returns, so the clearing is done here, after success and failure alike.
    updateAssets_ = std::move(opened);
    auto status = updateLocked(content);
    updateAssets_.reset();
    assetsOpenedInUpdate_.clear();
    guard.unlock();
    // Called after unlocking, because composition and cutShortFiles take the same lock and whoever
    // is told of the new layout may ask for them.
    notifyLayoutChanged();
    return status;
}

// Needs compositionLock_ held. The order matters: changed tracks go first, since insertTrack skips
// an id that is still present, and the main video comes before the other tracks, since it sets the
// total duration they are cut by. An error returns at once, leaving the tracks inserted so far in
// place.
std::expected<MovieCompositionStatus, MovieCompositorError> MovieCompositor::updateLocked(const MovieContent& content)
{
    // Annotations are drawn anew with the current attributes.
    annotationImageCacheClear();
    if (!content.mainVideoAssetUrl) {
        wren::AppLogger::error("main video asset is nil");
        resetTracks();
        return std::unexpected(MovieCompositorError::assetNotFound);
    }
    removeChangedTracks(content);

    auto mainVideo = insertMainVideoTrack(*content.mainVideoAssetUrl);
    if (!mainVideo) return std::unexpected(mainVideo.error());
    auto mainAudio = insertMainAudioTrack(*content.mainVideoAssetUrl);
    if (!mainAudio) return std::unexpected(mainAudio.error());
    auto audioComment = updateCommentTrack(content.audioCommentAssetUrl, audioCommentTrackId);
    if (!audioComment) return std::unexpected(audioComment.error());
    auto videoComment = updateCommentTrack(content.videoCommentAssetUrl, videoCommentTrackId);
    if (!videoComment) return std::unexpected(videoComment.error());
    const bool changed = *mainVideo || *mainAudio || *audioComment || *videoComment;

    readMetadata(content);
    makeVideoCompositionIfMissing();
    // resetTracks publishes a null mix; an empty one takes its place here, while a mix that is
    // already there stays.
    if (!currentAudioMix()) publish(std::make_shared<CompositorAudioMix>(AudioMix{}));
    if (auto updated = updateVideoCompositionLocked(); !updated) return std::unexpected(updated.error());
    return changed ? MovieCompositionStatus::compositionChanged : MovieCompositionStatus::noCompositionChanges;
}

// For callers without the lock; updateLocked, which holds it, calls resetTracks directly.
void MovieCompositor::removeAllTracks()
{
    std::lock_guard guard(compositionLock_);
    resetTracks();
}

// Needs compositionLock_ held. The loop asks for the first track anew each time, because a removal
// changes the list. The recorded addresses go with the tracks, so that the next update compares
// against nothing, and the indefinite duration makes timeRange give zero.
void MovieCompositor::resetTracks()
{
    while (!composition_.tracks().empty()) composition_.removeTrack(composition_.tracks().front().trackId());
    publish(std::shared_ptr<CompositorAudioMix>());
    assetsUrls_.clear();
    cutShortTracks_.clear();
    totalDuration_ = RationalTime::indefinite();
}

void MovieCompositor::removeChangedTracks(const MovieContent& content)
{
    // Content with another id starts from an empty composition, even when it names the same files.
    if (lastContentId_ != content.id) {
        resetTracks();
        lastContentId_ = content.id;
        return;
    }
    // None when no insertion under this id has succeeded since the last resetTracks.
    auto recorded = [this](TrackId trackId) -> std::optional<QUrl> {
        const auto found = assetsUrls_.find(trackId);
        if (found == assetsUrls_.end()) return std::nullopt;
        return found->second;
    };
    // The main audio is cut from the main video's file, so one comparison decides for both tracks.
    if (!sameUrl(recorded(mainVideoTrackId), content.mainVideoAssetUrl)) {
        composition_.removeTrack(mainVideoTrackId);
        composition_.removeTrack(mainAudioTrackId);
    }
    if (!sameUrl(recorded(audioCommentTrackId), content.audioCommentAssetUrl))
        composition_.removeTrack(audioCommentTrackId);
    if (!sameUrl(recorded(videoCommentTrackId), content.videoCommentAssetUrl))
        composition_.removeTrack(videoCommentTrackId);
}

std::expected<bool, MovieCompositorError> MovieCompositor::updateCommentTrack(const std::optional<QUrl>& url,
                                                                               TrackId trackId)
{
    if (!url) return composition_.removeTrack(trackId);
    // Meant for the two comment ids only: anything but the audio comment is inserted as the video
    // comment.
    return trackId == audioCommentTrackId ? insertAudioCommentTrack(*url) : insertVideoCommentTrack(*url);
}

std::expected<bool, MovieCompositorError> MovieCompositor::insertMainVideoTrack(const QUrl& url)
{
    return insertTrack({url, mainVideoTrackId, MediaType::video, {}});
}

std::expected<bool, MovieCompositorError> MovieCompositor::insertMainAudioTrack(const QUrl& url)
{
    return insertTrack({url, mainAudioTrackId, MediaType::audio, "unable to create main audio track"});
}

std::expected<bool, MovieCompositorError> MovieCompositor::insertAudioCommentTrack(const QUrl& url)
{
    return insertTrack({url, audioCommentTrackId, MediaType::audio, "unable to create audio comment track"});
}

std::expected<bool, MovieCompositorError> MovieCompositor::insertVideoCommentTrack(const QUrl& url)
{
    return insertTrack({url, videoCommentTrackId, MediaType::video, "unable to create video comment track"});
}

// True when a track was inserted. A file that cannot be opened has no tracks: the main video then
// fails, the other tracks are left out.
std::expected<bool, MovieCompositorError> MovieCompositor::insertTrack(const Insertion& insertion)
{
    // A track still present was cut from the wanted file, since removeChangedTracks ran before and
    // took out the others.
    if (composition_.track(insertion.trackId)) return false;
    const bool mainVideo = insertion.trackId == mainVideoTrackId;
    const auto& asset = assetFor(insertion.url);
    // A file that did not open and a file without such a track end in the same failed result, so
    // one check below covers both. Past that check the asset is known to be open, and it can be
    // dereferenced.
    const auto sourceTrack = asset ? (*asset)->firstTrack(insertion.mediaType)
                                   : std::expected<AssetTrack, MediaReadError>(std::unexpected(asset.error()));
    if (!sourceTrack) {
        if (mainVideo) return std::unexpected(MovieCompositorError::trackNotFound);
        return false;
    }
    auto added = composition_.addTrack(insertion.mediaType, insertion.trackId);
    if (!added) {
        if (!insertion.failureMessage.empty()) wren::AppLogger::error(insertion.failureMessage);
        return false;
    }
    CompositionTrack* track = *added;
    // Set before insertedRange is called below, which needs it, and before the comments are
    // inserted, which are cut against the main video's length.
    if (mainVideo) totalDuration_ = sourceTrack->duration();

    // The audio comment plays from its first real sample; every source is a track's own range.
    TimeRange sourceRange = sourceTrack->timeRange;
    if (insertion.trackId == audioCommentTrackId)
        sourceRange = TimeRange::fromStartEnd(findStartTime(**asset), sourceTrack->timeRange.end());
    const TimeRange wanted = insertedRange(sourceRange);
    // A comment shorter than the trimmed movie gives what it has, at the composition time where
    // it belongs; the composition refuses a range reaching past its source.
    const TimeRange clipped = intersection(wanted, sourceTrack->timeRange);
    // With 3 s to 10 s wanted and a source of 5 s to 8 s, the clipped part is 5 s to 8 s and goes
    // in at 2 s. Without a trim both ranges start together, and the track goes in at zero.
    const RationalTime at = clipped.start - wanted.start;
    // A comment wholly outside the trim ends here: 0 s to 4 s wanted from a source of 6 s to 9 s
    // leaves nothing. It is left out without an error, but a movie cannot do without its main
    // video. The track added above has to go again, or the next update would find it and skip the
    // insertion.
    if (!clipped.isValid() || clipped.isEmpty() || !at.isNumeric()) {
        composition_.removeTrack(insertion.trackId);
        if (mainVideo) return std::unexpected(MovieCompositorError::trackNotFound);
        return false;
    }
    const CompositionSource source{(*asset)->file(), sourceTrack->trackId, sourceTrack->timeRange};
    // Unlike a missing file or track, a refused range fails the whole update, for a comment as
    // well.
    if (auto inserted = track->insertTimeRange(clipped, source, at); !inserted) {
        // An empty track would be taken for a done insertion by every later update.
        composition_.removeTrack(insertion.trackId);
        wren::AppLogger::error("unable to insert a time range: " + errorDescription(inserted.error()));
        return std::unexpected(MovieCompositorError::compositionError);
    }
    if (insertion.mediaType == MediaType::video)
        track->setNaturalSize({double(sourceTrack->naturalWidth), double(sourceTrack->naturalHeight)});
    // Recorded only once the range is in, so that removeChangedTracks compares with a file that
    // was really inserted.
    assetsUrls_[insertion.trackId] = insertion.url;
    // Without an indexed duration, the entry that an earlier file may have left under this id is
    // erased.
    if (const auto& whole = (*asset)->indexedDuration())
        cutShortTracks_[insertion.trackId] = {insertion.url, (*asset)->duration(), *whole};
    else
        cutShortTracks_.erase(insertion.trackId);
    return true;
}

std::vector<CutShortMovieFile> MovieCompositor::cutShortFiles() const
{
    std::lock_guard guard(compositionLock_);
    std::vector<CutShortMovieFile> files;
    for (const auto& [trackId, file] : cutShortTracks_) {
        if (!composition_.track(trackId)) continue; // taken away since
        // The main video and main audio share a file, which would otherwise be listed twice.
        if (std::ranges::find(files, file.url, &CutShortMovieFile::url) == files.end()) files.push_back(file);
    }
    return files;
}

// Looks among the assets handed to the update, then among those opened during it, and only then
// opens the file, so that the main video and main audio open theirs once. A failed opening is
// stored too. Use the reference only within the update, which lets go of both places at its end.
const OpenedMovieAssets::OpenedAsset& MovieCompositor::assetFor(const QUrl& url)
{
    if (updateAssets_)
        if (const auto* opened = updateAssets_->asset(url)) return *opened;
    const auto found = std::ranges::find(assetsOpenedInUpdate_, url, &decltype(assetsOpenedInUpdate_)::value_type::first);
    if (found != assetsOpenedInUpdate_.end()) return found->second;
    return assetsOpenedInUpdate_.emplace_back(url, OpenedMovieAssets::openAsset(url)).second;
}

// Without a trim the whole main video from zero, within the source; with one the trimmed range.
TimeRange MovieCompositor::insertedRange(const TimeRange& sourceRange) const
{
    // Any other pair is a trim, even an end equal to the movie's full length. The source range is
    // then ignored here, and insertTrack does the clipping.
    const bool trimmed = startTime_ != RationalTime::zero() || !endTime_.isIndefinite();
    if (trimmed) return timeRange();
    // A 20 s movie and an audio comment from 0.4 s to 25 s give 0.4 s to 20 s.
    return intersection({RationalTime::zero(), totalDuration_}, sourceRange);
}

void MovieCompositor::readMetadata(const MovieContent& content)
{
    // Metadata handed to the update serves only if it is held for this very address; otherwise the
    // file is read now.
    if (updateAssets_ && updateAssets_->holdsMetadata(content.metadataUrl)) {
        metadata_ = updateAssets_->metadata();
        return;
    }
    metadata_ = OpenedMovieAssets::readMetadata(content.metadataUrl);
}

TimeRange MovieCompositor::timeRange(AssetType type) const
{
    // The range is copied out under the lock; the track pointer must not leave it, as an update
    // may remove the track.
    auto trackRange = [this](TrackId trackId) {
        std::lock_guard guard(compositionLock_);
        const CompositionTrack* track = composition_.track(trackId);
        return track ? track->timeRange() : TimeRange::zero();
    };
    switch (type) {
    case AssetType::mainVideo: return trackRange(mainVideoTrackId);
    case AssetType::audioComment: return trackRange(audioCommentTrackId);
    case AssetType::videoComment: return trackRange(videoCommentTrackId);
    case AssetType::metadata: return metadata_ ? metadata_->timeRange() : TimeRange::zero();
    // No subtitle track is inserted here, so its range is zero.
    case AssetType::subtitle: break;
    }
    return TimeRange::zero();
}

// The start of the first audio track, or zero when there is none or its start is not numeric, so
// that insertTrack gets a numeric start for the comment's range.
RationalTime findStartTime(const MediaAsset& asset)
{
    const auto track = asset.firstTrack(MediaType::audio);
    if (!track || !track->timeRange.start.isNumeric()) return RationalTime::zero();
    return track->timeRange.start;
}

} // namespace corvane
