#pragma once

#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositionStatus.h"
#include "CorvaneCore/composition/OpenedMovieAssets.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaComposition.h"

#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Turns one recording (a MovieContent) into what the player, the image generators and the export
// need: a composition of up to four tracks cut from the recording's files, a video composition
// whose custom compositor draws every frame with the document's look, and an audio mix.
//
// Composition time zero is the trim start on the main video's time line; every track is inserted
// there. Tracks stay in place across updates of the same content and are replaced one by one when
// their file changes; a change of the trim takes effect once the tracks are removed and inserted
// anew (removeAllTracks() then update()).
//
// Threads: each compositor is used by its owner from one thread. `compositionLock` (not
// recursive) guards the working composition: every change of it, in update(), removeAllTracks()
// and updateVideoComposition(), and the copy that composition() takes, so that a copy never shows
// a half-built composition. The video composition and the audio mix are handed out as immutable
// objects: every update publishes new ones and never changes one already handed out, so a player
// or an export holding one keeps a consistent instruction, render size and volumes; callers ask
// again after an update to see it. An update that leaves the look as it was keeps the video
// composition handed out, so that its holder can tell there is nothing to draw again.
class MovieCompositor final : public MovieCompositorInterface {
public:
    // The composition's tracks, each at most once.
    static constexpr TrackId mainVideoTrackId = 1;
    static constexpr TrackId mainAudioTrackId = 2;
    static constexpr TrackId audioCommentTrackId = 3;
    static constexpr TrackId videoCommentTrackId = 4;

    // Large previews are rendered at half size: more than 1280 wide or more than 720 high.
    static constexpr double previewMaximumWidth = 1280;
    static constexpr double previewMaximumHeight = 720;
    static constexpr double previewScale = 0.5;

    // Previews (the editor, thumbnails) halve large render sizes; exports do not.
    explicit MovieCompositor(bool previewMode);

    bool previewMode() const { return previewMode_; }

    // Whether the custom compositor draws the timed effects. A change rebuilds the video
    // composition at once; a failure of that rebuild is dropped.
    bool applyEffects() const override { return applyEffects_; }
    void setApplyEffects(bool applyEffects) override;

    // Setting the attributes does nothing else: callers follow with update() or
    // updateVideoComposition().
    const std::optional<SnapshotAttributes>& snapshotAttributes() const { return snapshotAttributes_; }
    void setSnapshotAttributes(std::optional<SnapshotAttributes> attributes) override
    {
        snapshotAttributes_ = std::move(attributes);
    }
    const std::optional<MovieAttributes>& movieAttributes() const { return movieAttributes_; }
    void setMovieAttributes(std::optional<MovieAttributes> attributes) override { movieAttributes_ = std::move(attributes); }

    // The snapshot geometry of the last video-composition update; none without snapshot attributes.
    const std::optional<Layout>& layout() const override { return layout_; }
    void setLayoutChangesObserver(LayoutChangesObserver observer) override
    {
        layoutChangesObserver_ = std::move(observer);
    }

    // --- Results.
    // An immutable copy of the working composition, taken under the lock.
    std::shared_ptr<const MovieComposition> composition() const override;
    // None before the first update(). A video composition whose update never succeeded has no
    // instruction and a render size of zero, which its validate() refuses.
    std::shared_ptr<MovieVideoComposition> videoComposition() const override;
    // None before the first update() and after a reset of the tracks.
    std::shared_ptr<MovieAudioMix> audioMix() const override;
    // The same objects with their own types.
    std::shared_ptr<const CompositorVideoComposition> currentVideoComposition() const;
    std::shared_ptr<const CompositorAudioMix> currentAudioMix() const;
    std::shared_ptr<const MovieVideoComposition> videoCompositionAt(wren::Size renderSize) const override;
    std::optional<wren::Size> renderSize() const override;

    // The input metadata of the current content, analysed; none without a readable file.
    std::shared_ptr<const Metadata> metadata() const { return metadata_; }

    // --- Trim bounds, on the main video's time line.
    RationalTime startTime() const { return startTime_; }
    // Zero, indefinite (the positive infinity of the bounds) or a time past the main video's end
    // all mean the end of the main video.
    RationalTime endTime() const { return endTime_; }
    // The duration of the main video track; indefinite after a reset, zero before the first update.
    RationalTime totalDuration() const override { return totalDuration_; }
    std::vector<CutShortMovieFile> cutShortFiles() const override;
    // From the trim start to the trim end, clamped into the main video and in order
    // (trimmedRange()); the empty range while the total duration is indefinite.
    TimeRange timeRange() const;
    RationalTime duration() const { return timeRange().duration; }

    // Stores the bounds; nothing is rebuilt until the tracks are inserted again.
    void setTimeBounds(RationalTime start, RationalTime end) override;
    // The bounds of the movie attributes, when set. A start that is no media time counts as zero
    // and an end that is none as the end of the main video.
    void updateTimeBounds() override;

    // --- Building.
    // Builds or refreshes the tracks, the metadata, the video composition and the audio mix for
    // the content. An error leaves what the earlier steps did. The files that `opened` holds are
    // taken as they were opened then; any other is opened here, once per update.
    std::expected<MovieCompositionStatus, MovieCompositorError>
    updateComposition(const MovieContent& content, std::shared_ptr<const OpenedMovieAssets> opened = nullptr);
    // The same; true when the composition changed.
    std::expected<bool, MovieCompositorError> update(const MovieContent& content) override;
    std::expected<bool, MovieCompositorError>
    updateWithAssets(const MovieContent& content, std::shared_ptr<const MovieOpenedAssets> opened) override;
    // Recomputes the layout, the render size, the instruction, the frame duration and the volumes
    // from the attributes and the tracks. On failure the video composition and the audio mix stay
    // as they were; the tracks are never touched.
    std::expected<void, MovieCompositorError> updateVideoComposition() override;
    // A new instruction for the whole composition, with the current attributes and metadata; its
    // layout size and effects switch are left at their initial values.
    std::shared_ptr<CorvaneVideoCompositionInstruction> makeInstructions() const;
    // The full render size for the main video's natural size; replaces the layout and tells the
    // observer.
    wren::Size computeLayout(wren::Size naturalSize);
    // Removes every track and the audio mix, forgets the tracks' files and makes the total
    // duration indefinite. The content id, video composition, metadata and bounds stay.
    void removeAllTracks() override;

    // The composition time range of an asset's track (or of the metadata); the empty range when
    // there is none.
    TimeRange timeRange(AssetType type) const;

private:
    struct Insertion;

    std::expected<MovieCompositionStatus, MovieCompositorError> updateLocked(const MovieContent& content);
    // The file of the URL as the update's opened assets hold it, else opened now and kept until the
    // update ends (the main video gives two tracks).
    const OpenedMovieAssets::OpenedAsset& assetFor(const QUrl& url);
    std::expected<void, MovieCompositorError> updateVideoCompositionLocked();
    void resetTracks();
    void removeChangedTracks(const MovieContent& content);
    std::expected<bool, MovieCompositorError> insertMainVideoTrack(const QUrl& url);
    std::expected<bool, MovieCompositorError> insertMainAudioTrack(const QUrl& url);
    std::expected<bool, MovieCompositorError> insertAudioCommentTrack(const QUrl& url);
    std::expected<bool, MovieCompositorError> insertVideoCommentTrack(const QUrl& url);
    std::expected<bool, MovieCompositorError> insertTrack(const Insertion& insertion);
    std::expected<bool, MovieCompositorError> updateCommentTrack(const std::optional<QUrl>& url, TrackId trackId);
    TimeRange insertedRange(const TimeRange& sourceRange) const;
    void readMetadata(const MovieContent& content);
    void makeVideoCompositionIfMissing();
    void updateAudioMix();
    wren::Size storeLayout(wren::Size naturalSize);
    void notifyLayoutChanged();
    void publish(std::shared_ptr<CompositorVideoComposition> videoComposition);
    void publish(std::shared_ptr<CompositorAudioMix> audioMix);

    const bool previewMode_;
    bool applyEffects_ = true;
    std::optional<SnapshotAttributes> snapshotAttributes_;
    std::optional<MovieAttributes> movieAttributes_;
    std::optional<Layout> layout_;
    bool layoutChanged_ = false; // a layout waits to be told to the observer
    LayoutChangesObserver layoutChangesObserver_;
    mutable std::mutex compositionLock_;
    MediaComposition composition_;
    mutable std::mutex publishedLock_; // guards the two published objects below
    std::shared_ptr<CompositorVideoComposition> videoComposition_;
    std::shared_ptr<CompositorAudioMix> audioMix_;
    RationalTime startTime_ = RationalTime::zero();
    RationalTime endTime_ = RationalTime::indefinite();
    RationalTime totalDuration_ = RationalTime::zero();
    std::string lastContentId_;
    std::map<TrackId, QUrl> assetsUrls_;
    std::map<TrackId, CutShortMovieFile> cutShortTracks_; // of tracks inserted from a file cut short
    std::shared_ptr<const Metadata> metadata_;
    // During an update only: the files opened beforehand, and those opened by the update itself.
    std::shared_ptr<const OpenedMovieAssets> updateAssets_;
    std::vector<std::pair<QUrl, OpenedMovieAssets::OpenedAsset>> assetsOpenedInUpdate_;
};

// The time of the first sample of an asset's first audio track that is played: the readers drop
// the encoder's priming samples that the file marks, so it is where the track's range starts;
// zero without an audio track.
RationalTime findStartTime(const MediaAsset& asset);

} // namespace corvane
