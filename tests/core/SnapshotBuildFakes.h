#pragma once

// Stand-ins for the still road and the movie compositor, for the tests of the animated snapshot
// factory and the snapshot builder: frames of known colours, and a record of what was asked.

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/StillRenderer.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "tests/support/CapturedLog.h"

#include "tests/platform/MediaTestFrames.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

inline constexpr int frameWidth = 40;
inline constexpr int frameHeight = 30;

// A frame of the known colour `index` (see MediaTestFrames.h), as a still renderer draws it.
inline QImage colorFrame(int index) { return knownColorFrame(frameWidth, frameHeight, index).toQImage(); }

// Draws the n-th render in the n-th known colour. Every call is recorded; `failAt` makes chosen
// calls give nothing and `onRender` runs before each call returns (to cancel mid-sequence).
class FakeStillRenderer final : public StillRenderer {
public:
    struct Call {
        bool text = false;
        bool drawOverlay = false;
        RationalTime time;
    };

    std::optional<QImage> render(const SnapshotAttributes& attributes, const StillContent& content,
                                 RationalTime time) const override
    {
        int index = 0;
        {
            const std::lock_guard lock(mutex_);
            index = static_cast<int>(calls_.size());
            calls_.push_back({std::holds_alternative<QString>(content), attributes.drawOverlay, time});
        }
        if (onRender) onRender(index);
        if (failAll || (failAt && failAt(index))) return std::nullopt;
        return colorFrame(index);
    }
    std::optional<GraphicsImage> recipe(const SnapshotAttributes&, const StillContent&) const override
    {
        ++recipes_;
        return GraphicsImage::fromRaster(knownColorFrame(frameWidth, frameHeight, 0));
    }
    wren::Size size(const SnapshotAttributes&, const StillContent&) const override
    {
        return {frameWidth, frameHeight};
    }

    std::vector<Call> calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    int recipes() const { return recipes_; }

    bool failAll = false;
    std::function<bool(int)> failAt;
    std::function<void(int)> onRender;

private:
    mutable std::mutex mutex_;
    mutable std::vector<Call> calls_;
    mutable int recipes_ = 0;
};

// A recording of a given length whose frame at time t has the known colour t × 10 (in seconds).
class FakeComposition final : public MovieComposition {
public:
    explicit FakeComposition(RationalTime length) : length_(length) {}

    class Generator final : public MovieFrameGenerator {
    public:
        explicit Generator(std::vector<RationalTime>& asked) : asked_(asked) {}
        std::optional<QImage> image(RationalTime time) override
        {
            asked_.push_back(time);
            return colorFrame(static_cast<int>(time.seconds() * 10 + 0.5));
        }

    private:
        std::vector<RationalTime>& asked_;
    };

    RationalTime duration() const override { return length_; }
    std::unique_ptr<MovieFrameGenerator>
    makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const override
    {
        generatorVideoComposition = videoComposition;
        return std::make_unique<Generator>(asked);
    }

    mutable std::vector<RationalTime> asked;
    mutable std::shared_ptr<const MovieVideoComposition> generatorVideoComposition;

private:
    RationalTime length_;
};

// The part of a compositor that only the editor and the thumbnails use, doing nothing: the export
// never calls it.
class ExportCompositorFake : public MovieCompositorInterface {
public:
    void setLayoutChangesObserver(LayoutChangesObserver) override {}
    const std::optional<Layout>& layout() const override { return layout_; }
    bool applyEffects() const override { return true; }
    void setApplyEffects(bool) override {}
    void setTimeBounds(RationalTime, RationalTime) override {}
    void removeAllTracks() override {}
    std::shared_ptr<const MovieVideoComposition> videoCompositionAt(wren::Size) const override { return nullptr; }
    std::optional<wren::Size> renderSize() const override { return std::nullopt; }

private:
    std::optional<Layout> layout_;
};

// A compositor that records the order of its calls and fails where told.
class FakeCompositor final : public ExportCompositorFake {
public:
    struct Script {
        std::vector<std::string> calls;
        std::optional<bool> previewMode;
        std::optional<MovieCompositorError> updateFails;
        std::optional<MovieCompositorError> videoFails;
        std::shared_ptr<FakeComposition> composition = std::make_shared<FakeComposition>(RationalTime(900, 600));
        std::shared_ptr<MovieVideoComposition> videoComposition = std::make_shared<MovieVideoComposition>();
        std::shared_ptr<MovieAudioMix> audioMix = std::make_shared<MovieAudioMix>();
        int made = 0;
    };

    explicit FakeCompositor(Script& script) : script_(script) {}

    static MovieCompositorMaker maker(Script& script)
    {
        return [&script](bool previewMode) -> std::unique_ptr<MovieCompositorInterface> {
            script.previewMode = previewMode;
            ++script.made;
            return std::make_unique<FakeCompositor>(script);
        };
    }

    void setSnapshotAttributes(std::optional<SnapshotAttributes>) override { script_.calls.push_back("snapshotAttributes"); }
    void setMovieAttributes(std::optional<MovieAttributes>) override { script_.calls.push_back("movieAttributes"); }
    void updateTimeBounds() override { script_.calls.push_back("updateTimeBounds"); }
    std::expected<bool, MovieCompositorError> update(const MovieContent&) override
    {
        script_.calls.push_back("update");
        if (script_.updateFails) return std::unexpected(*script_.updateFails);
        return true;
    }
    std::expected<void, MovieCompositorError> updateVideoComposition() override
    {
        script_.calls.push_back("updateVideoComposition");
        if (script_.videoFails) return std::unexpected(*script_.videoFails);
        return {};
    }
    std::shared_ptr<const MovieComposition> composition() const override { return script_.composition; }
    std::shared_ptr<MovieVideoComposition> videoComposition() const override { return script_.videoComposition; }
    std::shared_ptr<MovieAudioMix> audioMix() const override { return script_.audioMix; }

private:
    Script& script_;
};

// "createAnimatedSnapshot(...):136 error : ... error <code>.), failure reason: -": the errors of an
// animated snapshot carry no message, and their number names the case.
inline std::string sequenceError(int code)
{
    return "createAnimatedSnapshot(animationAttributes:exporterClass:size:imageBuilder:):136 error : The operation "
           "couldn't be completed. (CorvaneCore.CorvaneErrors error " +
           std::to_string(code) + ".), failure reason: -";
}

} // namespace corvane::testing
