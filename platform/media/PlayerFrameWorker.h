#pragma once

#include "platform/media/CompositionFrameRenderer.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace corvane {

// Renders a player's frames on a thread of its own through the frame renderer the export uses,
// so the GUI thread only shows them. It does one job at a time, each under the generation the
// player gave it: a single frame at a time (a seek, or the first frame of an item), or playback,
// which renders the frames of a grid (frame `index` at index × frame duration) ahead of the
// playhead in order, a few in flight to the compositor at once. A new job abandons the one
// before: its frames in flight are cancelled and nothing more of it is started. A single frame
// under way stops between two decoded source frames, or before the compositor has it, and is not
// handed out; one the compositor has is finished and handed out all the same, under its own
// generation. While single frames are asked for faster than they are drawn, the one under way is
// stopped only while the last was handed out a moment ago, so that some are always shown.
//
// The finished frames are collected with takeFrames(); `wake` is called (on the worker's
// thread) when there are some. Every function is called from the player's thread.
class PlayerFrameWorker {
public:
    struct Frame {
        std::uint64_t generation = 0;
        std::int64_t index = -1; // the grid index of a playback frame; -1 for a single frame
        RationalTime time;
        std::expected<QImage, CompositionImageError> image;
    };

    PlayerFrameWorker(std::shared_ptr<const MediaComposition> composition,
                      std::optional<VideoComposition> videoComposition, std::function<void()> wake);
    ~PlayerFrameWorker();
    // Stops the worker without waiting for the frame it is drawing: from now on it hands out
    // nothing and calls nothing back, and it ends on a thread of its own. The GUI thread never
    // waits for a decode this way.
    static void retire(std::unique_ptr<PlayerFrameWorker> worker);
    // Waits until every retired worker has ended, at most `limit`: whether they all have. The
    // program's end calls it while the libraries they use are all still there.
    static bool waitForRetiredWorkers(std::chrono::milliseconds limit);
    PlayerFrameWorker(const PlayerFrameWorker&) = delete;
    PlayerFrameWorker& operator=(const PlayerFrameWorker&) = delete;

    // The size frames are drawn at (the video composition's), none without a video composition.
    std::optional<QSize> renderSize() const;
    // Draws through another video composition of the same composition from the next job on: the
    // frames in flight are abandoned, those finished are dropped, and the source frames decoded so
    // far stay, so the frame on screen is drawn again without a seek.
    void setVideoComposition(std::optional<VideoComposition> videoComposition);

    void renderFrame(std::uint64_t generation, RationalTime time);
    // Frames firstIndex, firstIndex + 1, … before endIndex.
    void play(std::uint64_t generation, RationalTime frameDuration, std::int64_t firstIndex, std::int64_t endIndex);
    // The frame the player is due to show: frames before it are not started any more, and at
    // most a few after it are rendered ahead.
    void setPlayhead(std::int64_t index);
    // Abandons the job in hand.
    void stop(std::uint64_t generation);

    std::vector<Frame> takeFrames();

private:
    enum class Kind { none, single, playback };
    struct Job {
        Kind kind = Kind::none;
        std::uint64_t generation = 0;
        RationalTime time;                // single
        RationalTime frameDuration;       // playback
        std::int64_t firstIndex = 0;      // playback
        std::int64_t endIndex = 0;        // playback
    };
    struct InFlight {
        std::int64_t index;
        RationalTime time;
        std::future<CompositionFrameRenderer::FrameResult> result;
    };

    void run();
    void post(Job job);
    bool canStart() const; // under the lock
    void renderSingle(std::unique_lock<std::mutex>& lock);
    void renderPlayback(std::unique_lock<std::mutex>& lock);
    void abandonInFlight(std::unique_lock<std::mutex>& lock);
    std::expected<QImage, CompositionImageError> imageOf(CompositionFrameRenderer::FrameResult result);
    void hand(Frame frame); // under the lock

    // Under the lock: the video composition to draw through from the next job on.
    void takeVideoComposition(std::unique_lock<std::mutex>& lock);

    CompositionFrameRenderer renderer_; // used on the worker's thread only
    std::function<void()> wake_;
    QSize lastSize_;                    // of the last frame drawn, for the black of a gap

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::optional<VideoComposition>> nextVideoComposition_;
    std::optional<QSize> renderSize_;
    Job job_;              // the job asked for
    std::uint64_t jobSerial_ = 0;
    Job running_;          // the job in hand
    std::uint64_t runningSerial_ = 0;
    bool singleDone_ = false;
    std::stop_source singleStop_; // abandons the single frame in hand
    std::chrono::steady_clock::time_point lastSingleHandedOut_;
    std::int64_t nextIndex_ = 0;
    std::int64_t playhead_ = 0;
    std::deque<InFlight> inFlight_;
    std::vector<Frame> finished_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace corvane
