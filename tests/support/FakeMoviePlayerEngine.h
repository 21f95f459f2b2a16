/*
 * Stands in for a real movie engine without decoding anything or running a clock. Calls from the
 * player are stored in public fields, and the test answers them through methods that change the
 * state first and then run the matching callback, on the caller's stack. A typical run installs an
 * item, calls becomeReady, lets the player seek or play, and then uses completeSeek, tick or
 * playToEnd. Installing an item resets the status, so becomeReady is needed again after each one.
 */
#pragma once

// A movie player engine driven by hand: the test says when the item is ready or failed, when a
// seek finishes, and when the clock ticks; the engine records what the player asked of it.

#include "CorvaneCore/movies/MoviePlayerEngine.h"

#include <cmath>
#include <vector>

namespace corvane::testing {

class FakeMoviePlayerEngine : public MoviePlayerEngine {
public:
    struct Seek {
        RationalTime time;
        bool exact = false;
        // Kept until completeSeek runs it; the fake never completes a seek by itself.
        std::function<void(bool finished)> completion;
    };

    // ---- what the test sets
    Status givenStatus = Status::unknown;
    std::string givenError;
    std::string givenSoundProblem;
    RationalTime givenDuration = RationalTime::indefinite();
    std::optional<RationalTime> givenFrameDuration;
    std::optional<QImage> givenFrame;

    // ---- what the player asked
    Callbacks callbacks;
    std::optional<MoviePlayerItem> item;
    int itemsInstalled = 0;
    // Holds finished seeks as well as open ones, and a new item does not clear it. completedSeeks_
    // is the index of the oldest open one.
    std::vector<Seek> seeks;
    int plays = 0;
    int pauses = 0;
    std::vector<float> volumes;
    std::shared_ptr<const MovieVideoComposition> videoComposition;
    int videoCompositionsSet = 0; // after the item's own: each would draw the frame again
    std::shared_ptr<const MovieAudioMix> audioMix;

    void setCallbacks(Callbacks given) override { callbacks = std::move(given); }
    // Time, rate and status start afresh, but the status changes without a statusChanged call. If
    // the old item was playing, rateChanged(0) is reported while the old status still stands.
    void replaceItem(std::optional<MoviePlayerItem> given) override
    {
        item = std::move(given);
        ++itemsInstalled;
        currentTime_ = RationalTime::zero();
        setRate(0);
        givenStatus = Status::unknown;
        givenError.clear();
        // Taken directly rather than through setVideoComposition, so the item's own composition is
        // not counted. With no item the last one stays recorded.
        if (item) videoComposition = item->videoComposition;
    }
    void setVideoComposition(std::shared_ptr<const MovieVideoComposition> given) override
    {
        videoComposition = std::move(given);
        ++videoCompositionsSet;
    }
    void setAudioMix(std::shared_ptr<const MovieAudioMix> given) override { audioMix = std::move(given); }

    Status status() const override { return givenStatus; }
    std::string error() const override { return givenError; }
    std::string soundProblem() const override { return givenSoundProblem; }
    // Without an item the duration is indefinite, whatever the test has set.
    RationalTime duration() const override { return item ? givenDuration : RationalTime::indefinite(); }
    std::optional<QSize> renderSize() const override { return std::nullopt; }
    std::optional<RationalTime> frameDuration() const override
    {
        return item ? givenFrameDuration : std::nullopt;
    }
    RationalTime currentTime() const override { return currentTime_; }
    void seek(RationalTime time, bool exact, std::function<void(bool finished)> completion) override
    {
        seeks.push_back(Seek{time, exact, std::move(completion)});
    }
    float rate() const override { return rate_; }
    // The call is counted even when the item is not ready, but the rate then stays as it is.
    // Becoming ready later does not start playback: the player has to call play again.
    void play() override
    {
        ++plays;
        if (givenStatus == Status::readyToPlay) setRate(1);
    }
    void pause() override
    {
        ++pauses;
        setRate(0);
    }
    void setVolume(float volume) override { volumes.push_back(volume); }
    std::optional<QImage> currentFrame() const override { return givenFrame; }
    Statistics statistics() const override { return {}; }

    // ---- the test's hand on the clock
    void becomeReady() { setStatus(Status::readyToPlay); }
    void fail(std::string error)
    {
        givenError = std::move(error);
        setStatus(Status::failed);
    }
    void setSoundProblem(std::string problem)
    {
        givenSoundProblem = std::move(problem);
        if (callbacks.soundChanged) callbacks.soundChanged(givenSoundProblem);
    }
    void setStatus(Status status)
    {
        givenStatus = status;
        if (callbacks.statusChanged) callbacks.statusChanged(status, givenError);
    }
    // Completes the oldest seek still open: the current time moves there when it finished.
    void completeSeek(bool finished)
    {
        // The seek is moved out and the index advanced before the completion runs, because the
        // completion may ask for another seek, which can reallocate the vector.
        Seek seek = std::move(seeks.at(completedSeeks_++));
        // Moved before the completion, so that it already reads the new time; an unfinished seek
        // leaves the time alone.
        if (finished) currentTime_ = seek.time;
        if (seek.completion) seek.completion(finished);
    }
    bool hasOpenSeek() const { return completedSeeks_ < seeks.size(); }
    void tick(RationalTime time)
    {
        currentTime_ = time;
        if (callbacks.tick) callbacks.tick(time);
    }
    // Leaves the current time alone; a test that wants both moves the clock with tick.
    void showFrame(const QImage& frame, RationalTime time)
    {
        givenFrame = frame;
        if (callbacks.frameShown) callbacks.frameShown(frame, time);
    }
    void playToEnd()
    {
        // The player hears of rate 0 before it hears of the end.
        setRate(0);
        if (callbacks.playedToEnd) callbacks.playedToEnd();
    }
    void setRate(float rate)
    {
        // Only a change is reported: two calls of play on a ready, paused item count two plays but
        // give one rateChanged(1).
        if (rate == rate_) return;
        rate_ = rate;
        if (callbacks.rateChanged) callbacks.rateChanged(rate);
    }

private:
    RationalTime currentTime_ = RationalTime::zero();
    float rate_ = 0;
    std::size_t completedSeeks_ = 0;
};

// Makes fake engines for a player and keeps the last one made, for the test to drive.
struct FakeMoviePlayerEngines {
    // Not owned: the player holds the engine, and this pointer dangles once the engine is
    // destroyed.
    FakeMoviePlayerEngine* last = nullptr;
    int made = 0;

    std::function<std::unique_ptr<MoviePlayerEngine>()> maker()
    {
        // The function captures this object, which must therefore stay in place and outlive every
        // use of it.
        return [this]() -> std::unique_ptr<MoviePlayerEngine> {
            auto engine = std::make_unique<FakeMoviePlayerEngine>();
            last = engine.get();
            ++made;
            return engine;
        };
    }
};

} // namespace corvane::testing
