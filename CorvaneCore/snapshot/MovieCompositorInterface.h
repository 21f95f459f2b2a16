#pragma once

// What the snapshot export, the editor and the documents' thumbnails need of the movie compositor,
// which prepares a recording for the player and for export and lives in the movie module.
// The compositor implements MovieCompositorInterface; its composition, video composition and audio
// mix reach the player and the export job through the three handle types below, which the
// compositor's own types derive from.

#include "CorvaneCore/composition/MovieCompositorError.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "commons/geometry/Size.h"
#include "platform/media/RationalTime.h"

#include <QImage>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// How the frames of the recording are drawn; the compositor's own object, shared with the export.
class MovieVideoComposition {
public:
    virtual ~MovieVideoComposition() = default;
    // The size of the frames it draws, in pixels; zero when it draws none.
    virtual wren::Size renderSize() const { return {}; }
    // The size its first instruction lays a frame out at before the final scaling, when that
    // instruction is the core's own; none otherwise. The player describes its item by it.
    virtual std::optional<wren::Size> internalRenderSize() const { return std::nullopt; }
};

// The volumes of the recording's audio; the compositor's own object, shared with the export.
class MovieAudioMix {
public:
    virtual ~MovieAudioMix() = default;
};

// Decodes the frames of a composition through a video composition, each exactly at the time asked.
class MovieFrameGenerator {
public:
    virtual ~MovieFrameGenerator() = default;
    // None when the frame cannot be made.
    virtual std::optional<QImage> image(RationalTime time) = 0;
};

// An immutable copy of the compositor's composition.
class MovieComposition {
public:
    virtual ~MovieComposition() = default;
    virtual RationalTime duration() const = 0;
    // A generator of this composition's frames drawn through the video composition (none: the
    // tracks as they are).
    virtual std::unique_ptr<MovieFrameGenerator>
    makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const = 0;
};

// A recording's files opened for their description (a movie's index and stream information, read
// in seconds for a large one) and its input metadata read, away from the thread that shows the
// movie: updateWithAssets() then reads none of them again. The movie module makes it
// (MovieModule::openMovieAssets); to its callers it is only handed on, from any thread.
class MovieOpenedAssets {
public:
    virtual ~MovieOpenedAssets() = default;
};

// A file of the recording cut short after its index (its writing was cut off, or the file cut
// since): only its first `readable` plays, of the `whole` its index lists.
struct CutShortMovieFile {
    QUrl url;
    RationalTime readable;
    RationalTime whole;
};

class MovieCompositorInterface {
public:
    virtual ~MovieCompositorInterface() = default;

    // None: a movie without a look of its own (no layout is computed).
    virtual void setSnapshotAttributes(std::optional<SnapshotAttributes> attributes) = 0;
    virtual void setMovieAttributes(std::optional<MovieAttributes> attributes) = 0;
    // Takes the start and end of the movie from the movie attributes, when they are set.
    virtual void updateTimeBounds() = 0;
    // Rebuilds the composition from the recording's files; true when a track was inserted (a track
    // that is only taken away does not count).
    virtual std::expected<bool, MovieCompositorError> update(const MovieContent& content) = 0;
    // The same, taking the files that `opened` holds as they were opened then (none: each file is
    // opened here).
    virtual std::expected<bool, MovieCompositorError>
    updateWithAssets(const MovieContent& content, std::shared_ptr<const MovieOpenedAssets> opened)
    {
        (void)opened;
        return update(content);
    }
    virtual std::expected<void, MovieCompositorError> updateVideoComposition() = 0;

    // An immutable copy of the composition, taken under the compositor's lock.
    virtual std::shared_ptr<const MovieComposition> composition() const = 0;
    virtual std::shared_ptr<MovieVideoComposition> videoComposition() const = 0;
    virtual std::shared_ptr<MovieAudioMix> audioMix() const = 0;

    // --- What the editor and the thumbnails need besides.
    // Told of every layout computed, on the thread that computed it, once the update that computed
    // it has ended and the compositor's lock is released. The observer is another subsystem's code,
    // which no lock of the compositor's should cover: it sees the compositor whole, and may call it
    // back. (Today's, the main view's, reads only layout(), and would run the same under the lock.)
    using LayoutChangesObserver =
        std::function<void(MovieCompositorInterface&, const std::optional<Layout>&)>;
    virtual void setLayoutChangesObserver(LayoutChangesObserver observer) = 0;
    // The snapshot geometry of the last video-composition update; none without snapshot attributes.
    virtual const std::optional<Layout>& layout() const = 0;
    // Whether the frames are drawn with their timed effects (the overlay draws the one it edits).
    virtual bool applyEffects() const = 0;
    virtual void setApplyEffects(bool applyEffects) = 0;
    // The trim bounds on the main video's time line; stored only, until the tracks are inserted
    // again after removeAllTracks().
    virtual void setTimeBounds(RationalTime start, RationalTime end) = 0;
    virtual void removeAllTracks() = 0;
    // The untrimmed length of the main video, once an update has inserted it; indefinite while
    // it is not known.
    virtual RationalTime totalDuration() const { return RationalTime::indefinite(); }
    // The files of the tracks the last update holds that are cut short, each once; empty while
    // every file is whole.
    virtual std::vector<CutShortMovieFile> cutShortFiles() const { return {}; }
    // The current video composition drawn at another render size; none before the first update.
    virtual std::shared_ptr<const MovieVideoComposition> videoCompositionAt(wren::Size renderSize) const = 0;
    // The render size of the current video composition; none before the first update.
    virtual std::optional<wren::Size> renderSize() const = 0;
};

// Makes a compositor; the argument is its preview mode.
using MovieCompositorMaker = std::function<std::unique_ptr<MovieCompositorInterface>(bool previewMode)>;

} // namespace corvane
