#pragma once

// What the snapshot export needs of the movie compositor, which prepares a recording for export.
// The compositor implements MovieCompositorInterface; its composition, video composition and audio
// mix reach the export job through the three handle types below, which the compositor's own types
// derive from.

#include "CorvaneCore/composition/MovieCompositorError.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/media/RationalTime.h"

#include <QImage>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// How the frames of the recording are drawn; the compositor's own object, shared with the export.
class MovieVideoComposition {
public:
    virtual ~MovieVideoComposition() = default;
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

class MovieCompositorInterface {
public:
    virtual ~MovieCompositorInterface() = default;

    virtual void setSnapshotAttributes(const SnapshotAttributes& attributes) = 0;
    virtual void setMovieAttributes(const MovieAttributes& attributes) = 0;
    // Takes the start and end of the movie from the movie attributes, when they are set.
    virtual void updateTimeBounds() = 0;
    // Rebuilds the composition from the recording's files; true when a track was inserted (a track
    // that is only taken away does not count).
    virtual std::expected<bool, MovieCompositorError> update(const MovieContent& content) = 0;
    virtual std::expected<void, MovieCompositorError> updateVideoComposition() = 0;

    // An immutable copy of the composition, taken under the compositor's lock.
    virtual std::shared_ptr<const MovieComposition> composition() const = 0;
    virtual std::shared_ptr<MovieVideoComposition> videoComposition() const = 0;
    virtual std::shared_ptr<MovieAudioMix> audioMix() const = 0;
};

// Makes a compositor; the argument is its preview mode.
using MovieCompositorMaker = std::function<std::unique_ptr<MovieCompositorInterface>(bool previewMode)>;

} // namespace corvane
