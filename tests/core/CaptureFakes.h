/*
 * Stands in for capture inputs, a screen and a file writer, so that recording can be tested
 * without devices or real files. A test pushes samples made by videoSample and audioSample through
 * the send method of an input, which calls the handler given to start. The fake writer notes what
 * reaches it in a shared WriterLog, whose behaviour, chosen beforehand, decides where it fails.
 * ActionLog collects what the stream reports and lets the test wait for an action that arrives
 * from another thread.
 */
#pragma once

#include "CorvaneCore/capture/CaptureStream.h"
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "platform/capture/ScreenInput.h"
#include "platform/media/AssetWriter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::testing {

// Whether the condition became true within the limit, checked every few milliseconds.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    // The steady clock does not jump when the system time is changed, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it gets at least one try, and one that
    // already holds returns without sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A time of the capture clock in tenths of a second, which keeps the tables readable.
inline RationalTime tenths(std::int64_t count)
{
    // For example, tenths(25) is 2.5 seconds.
    return RationalTime(count, 10);
}

// The picture has memory but no defined content: samples are told apart by their time and size,
// not by their pixels.
inline SampleBuffer videoSample(RationalTime time, int width = 16, int height = 8)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = width;
    frame->height = height;
    // Format and size must be set before this call, which derives the buffers from them; 0 lets
    // FFmpeg choose the alignment.
    av_frame_get_buffer(frame, 0);
    SampleBuffer sample;
    sample.mediaType = MediaType::video;
    sample.presentationTime = time;
    sample.frame = shareFrame(frame);
    return sample;
}

inline SampleBuffer audioSample(RationalTime time)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 48000;
    // 480 samples at 48000 a second make 10 milliseconds of sound.
    frame->nb_samples = 480;
    // One channel, needed like the format and the sample count before the buffer can be allocated.
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    SampleBuffer sample;
    sample.mediaType = MediaType::audio;
    sample.presentationTime = time;
    sample.frame = shareFrame(frame);
    return sample;
}

// An input that delivers what the test hands it, on the test's thread.
class FakeInput : public CaptureInput {
public:
    FakeInput(std::string id, MediaType port) : id_(std::move(id)), port_(port) {}

    std::string uniqueID() const override { return id_; }
    std::vector<MediaType> ports() const override { return {port_}; }
    std::expected<void, CaptureInputError> start(SampleHandler handler) override
    {
        std::scoped_lock lock(mutex_);
        // Starting again replaces the handler; a handler that is set is what counts as running.
        handler_ = std::move(handler);
        return {};
    }
    void stop() override
    {
        std::scoped_lock lock(mutex_);
        // Waits for the lock that send holds during delivery, so once stop returns, no sample is
        // on its way to the old handler.
        handler_ = nullptr;
    }
    bool isRunning() const override
    {
        std::scoped_lock lock(mutex_);
        return handler_ != nullptr;
    }
    // False when the input is not running.
    bool send(SampleBuffer sample)
    {
        std::scoped_lock lock(mutex_);
        if (!handler_) return false;
        // Called with the lock held. A handler must therefore not call start, stop, isRunning or
        // send on this input, as the mutex cannot be locked twice by one thread.
        handler_(std::move(sample));
        return true;
    }

private:
    std::string id_;
    MediaType port_;
    mutable std::mutex mutex_;
    SampleHandler handler_;
};

// Delivery is left to an inner FakeInput, while the screen settings are only stored, so a test can
// read back what was set. The bounds and the scale are fixed: 640 × 480 at a scale of 2 stands for
// 1280 × 960 pixels, and the origin at x = 100 reveals code that forgets the display's offset.
class FakeScreenInput final : public ScreenInput {
public:
    explicit FakeScreenInput(std::uint32_t display) : display_(display), video_("screen", MediaType::video) {}

    // Display 7 gives "screen:7"; the plain "screen" of the inner input is not seen outside.
    std::string uniqueID() const override { return "screen:" + std::to_string(display_); }
    std::vector<MediaType> ports() const override { return {MediaType::video}; }
    std::expected<void, CaptureInputError> start(SampleHandler handler) override { return video_.start(std::move(handler)); }
    void stop() override { video_.stop(); }
    bool isRunning() const override { return video_.isRunning(); }
    bool send(SampleBuffer sample) { return video_.send(std::move(sample)); }

    std::uint32_t displayId() const override { return display_; }
    QRectF displayBounds() const override { return {100, 0, 640, 480}; }
    QSizeF backingScale() const override { return {2, 2}; }
    RationalTime minFrameDuration() const override { return minFrameDuration_; }
    void setMinFrameDuration(RationalTime duration) override { minFrameDuration_ = duration; }
    QRectF cropRect() const override { return crop_; }
    void setCropRect(const QRectF& rect) override { crop_ = rect; }
    bool capturesCursor() const override { return cursor_; }
    void setCapturesCursor(bool captures) override { cursor_ = captures; }
    bool capturesMouseClicks() const override { return clicks_; }
    void setCapturesMouseClicks(bool captures) override { clicks_ = captures; }

private:
    std::uint32_t display_;
    FakeInput video_;
    RationalTime minFrameDuration_;
    QRectF crop_;
    bool cursor_ = true;
    bool clicks_ = true;
};

// What a fake writer was asked to do, kept after the writer is gone.
struct WriterLog {
    // The point at which the writer fails, to be set before it is used. With failsAfterFirstAppend
    // the first sample is accepted and the second refused; with neverFinishes the completion is
    // not called at all.
    enum class Behaviour { normal, cannotStart, failsOnAppend, failsAfterFirstAppend, neverFinishes, finishesFailed };

    // The writer takes this lock in its methods that touch the log, so a test reading it while
    // recording runs needs it too.
    std::mutex mutex;
    Behaviour behaviour = Behaviour::normal;
    std::filesystem::path file;
    AssetFileType type = AssetFileType::quickTimeMovie;
    std::optional<AssetWriterSettings> settings;
    RationalTime sessionStart;
    RationalTime sessionEnd;
    // Holds accepted samples only, whereas appendCalls also counts the refused ones.
    std::vector<SampleBuffer> appended;
    int appendCalls = 0;
    int finishes = 0;
    bool started = false;   // writing started
    bool cancelled = false;
};

class FakeAssetWriter final : public AssetWriter {
public:
    explicit FakeAssetWriter(std::shared_ptr<WriterLog> log) : log_(std::move(log)) {}
    // The last owner of a path may let it go in the completion, on the finishing thread itself.
    ~FakeAssetWriter() override
    {
        // There is no thread to wait for if writing was not finished, or with neverFinishes.
        if (!finisher_.joinable()) return;
        // A thread cannot join itself, and a std::thread destroyed while still joinable ends the
        // program, so on the finishing thread detaching is the way out.
        if (finisher_.get_id() == std::this_thread::get_id())
            finisher_.detach();
        else
            finisher_.join();
    }

    bool canAddInput(MediaType, const std::optional<AssetWriterSettings>&) const override { return true; }
    void addInput(MediaType, std::optional<AssetWriterSettings> settings) override
    {
        std::scoped_lock lock(log_->mutex);
        log_->settings = std::move(settings);
    }
    void setExpectsMediaDataInRealTime(bool) override {}
    bool startWriting() override
    {
        std::scoped_lock lock(log_->mutex);
        // The log's started flag stays false here, which tells a refused start from one that
        // worked.
        if (log_->behaviour == WriterLog::Behaviour::cannotStart) {
            status_ = Status::failed;
            return false;
        }
        status_ = Status::writing;
        log_->started = true;
        return true;
    }
    void startSession(RationalTime time) override
    {
        std::scoped_lock lock(log_->mutex);
        log_->sessionStart = time;
    }
    // Becomes false as soon as an append fails or the writing is finished or cancelled.
    bool isReadyForMoreMediaData() const override { return status_ == Status::writing; }
    bool append(const SampleBuffer& sample) override
    {
        std::scoped_lock lock(log_->mutex);
        ++log_->appendCalls;
        // True from the second sample on: the list is empty at the first append and holds one
        // entry at the next.
        const bool full = log_->behaviour == WriterLog::Behaviour::failsAfterFirstAppend && !log_->appended.empty();
        if (log_->behaviour == WriterLog::Behaviour::failsOnAppend || full) {
            // From here on error() returns writingFailed, as it depends on this status alone.
            status_ = Status::failed;
            return false;
        }
        log_->appended.push_back(sample);
        return true;
    }
    void endSession(RationalTime time) override
    {
        std::scoped_lock lock(log_->mutex);
        log_->sessionEnd = time;
    }
    void finishWriting(std::function<void()> completion) override
    {
        std::scoped_lock lock(log_->mutex);
        ++log_->finishes;
        // The call has been counted, but the status stays as it was and no thread is started, so a
        // caller has to cope without an answer.
        if (log_->behaviour == WriterLog::Behaviour::neverFinishes) return;
        const bool fails = log_->behaviour == WriterLog::Behaviour::finishesFailed;
        // Like a real writer, the completion comes from a thread of the writer's own.
        finisher_ = std::thread([this, fails, completion = std::move(completion)] {
            // Set before the completion, which may read the status. Nothing of the writer may be
            // touched after the completion, because it may have destroyed the writer.
            status_ = fails ? Status::failed : Status::completed;
            completion();
        });
    }
    void cancelWriting() override
    {
        std::scoped_lock lock(log_->mutex);
        log_->cancelled = true;
        status_ = Status::cancelled;
    }
    Status status() const override { return status_; }
    std::optional<MediaWriterError> error() const override
    {
        if (status_ != Status::failed) return std::nullopt;
        return MediaWriterError{MediaWriterError::Code::writingFailed, 0};
    }

private:
    std::shared_ptr<WriterLog> log_;
    // Atomic because the finishing thread sets it while others read it without the lock.
    std::atomic<Status> status_ = Status::unknown;
    std::thread finisher_;
};

// The actions a stream reported, in order, with a wait for the one that ends a recording.
class ActionLog {
public:
    struct Entry {
        CaptureAction action;
        std::optional<CapturedAssets> assets;
        std::optional<CaptureError> error;
    };

    // The handler refers to this log, which must therefore outlive the stream that reports to it.
    CaptureStream::ActionHandler handler()
    {
        return [this](CaptureAction action, const std::optional<CapturedAssets>& assets,
                      const std::optional<CaptureError>& error) {
            std::scoped_lock lock(mutex_);
            entries_.push_back({action, assets, error});
            changed_.notify_all();
        };
    }
    std::vector<CaptureAction> actions() const
    {
        // Returns a copy made under the lock, so the caller can compare it while further actions
        // arrive.
        std::scoped_lock lock(mutex_);
        std::vector<CaptureAction> list;
        for (const auto& entry : entries_) list.push_back(entry.action);
        return list;
    }
    // The entry of the first such action, waiting for it up to a few seconds.
    std::optional<Entry> waitFor(CaptureAction action, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex_);
        std::optional<Entry> found;
        // The entries are searched before waiting, so an action reported before the call is found
        // at once. When the time runs out, the result is empty.
        changed_.wait_for(lock, limit, [&] {
            for (const auto& entry : entries_)
                if (entry.action == action) found = entry;
            return found.has_value();
        });
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

} // namespace corvane::testing
