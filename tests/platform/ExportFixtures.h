#pragma once

// Compositions of small movies for the export tests: a movie of index frames and a tone, put
// together as a recording is (video on track 1, its audio on track 2), a video composition over
// them, and a compositor that draws on threads of its own.

#include "platform/media/AudioMix.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/VideoComposition.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/IndexFrames.h"
#include "tests/platform/MovieTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

inline constexpr int exportFrameRate = 30;
inline constexpr int movieFrames = 30; // one second of index frames, frame i from i/30 s
inline constexpr TrackId videoTrackId = 1;
inline constexpr TrackId audioTrackId = 2;

// The index movie and a second of a 440 Hz tone (amplitude 1/8, AAC), written once into `folder`.
inline void writeExportSources(const std::filesystem::path& folder)
{
    writeIndexMovie(folder / "index.mov", movieFrames, [](int i) { return i / double(exportFrameRate); }, 1);
    const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
                             "-c:a aac -b:a 128k '" + (folder / "tone.m4a").string() + "'";
    ASSERT_EQ(std::system(tone.c_str()), 0);
}

// The export sources, written once per test program into a folder removed at its end.
inline const std::filesystem::path& exportSources()
{
    static const wren::test::TemporaryFolder folder;
    static const bool written = (writeExportSources(folder.path()), true);
    (void)written;
    return folder.path();
}

inline CompositionSource sourceOf(const std::filesystem::path& file, MediaType mediaType)
{
    auto asset = MediaAsset::open(file);
    EXPECT_TRUE(asset);
    auto track = (*asset)->firstTrack(mediaType);
    EXPECT_TRUE(track);
    return {file, track->trackId, track->timeRange};
}

// The index movie on track 1 and, when asked, the tone on track 2, both for `seconds` from 0.
inline std::shared_ptr<const MediaComposition> recordingComposition(const std::filesystem::path& folder, bool withAudio,
                                                                    double seconds = 1)
{
    MediaComposition made;
    CompositionTrack* video = *made.addTrack(MediaType::video, videoTrackId);
    EXPECT_TRUE(video->insertTimeRange(span(0, seconds), sourceOf(folder / "index.mov", MediaType::video), at(0)));
    video->setNaturalSize({indexFrameWidth, indexFrameHeight});
    if (withAudio) {
        CompositionTrack* audio = *made.addTrack(MediaType::audio, audioTrackId);
        EXPECT_TRUE(audio->insertTimeRange(span(0, seconds), sourceOf(folder / "tone.m4a", MediaType::audio), at(0)));
    }
    return made.immutableCopy();
}

// Draws each request on a thread of its own, as render queues do: track 1's frame as it is, or a
// picture of the render size (flat grey, or noise that no codec makes much smaller). It fails
// the frame `failAt` and holds every frame from `holdFrom` on until its pending requests are
// cancelled (both set before the first request).
class ThreadedCompositor final : public VideoCompositor {
public:
    enum class Picture { passThrough, flat, noise };

    explicit ThreadedCompositor(Picture picture = Picture::passThrough) : picture_(picture) {}
    ~ThreadedCompositor() override
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& thread : threads) thread.join();
    }

    void startRequest(std::shared_ptr<CompositionRequest> request) override
    {
        std::lock_guard lock(mutex_);
        // The cancels so far: a later one must finish this request even before its thread holds it.
        threads_.emplace_back([this, request = std::move(request), startedAfter = cancels_]() mutable {
            answer(std::move(request), startedAfter);
        });
    }
    void cancelAllPendingRequests() override
    {
        std::vector<std::shared_ptr<CompositionRequest>> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
            ++cancels_;
        }
        for (auto& request : held) request->finishCancelled();
    }

    std::optional<int> failAt;
    std::optional<int> holdFrom;

    int mostAtOnce() const { return mostAtOnce_; }
    int cancels() const
    {
        std::lock_guard lock(mutex_);
        return cancels_;
    }

private:
    void answer(std::shared_ptr<CompositionRequest> request, int startedAfter)
    {
        const int index = int(std::lround(request->compositionTime().seconds() * exportFrameRate));
        const int working = ++working_;
        int most = mostAtOnce_;
        while (working > most && !mostAtOnce_.compare_exchange_weak(most, working)) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        --working_;
        if (holdFrom && index >= *holdFrom) {
            std::unique_lock lock(mutex_);
            if (cancels_ == startedAfter) {
                held_.push_back(std::move(request));
                return;
            }
            lock.unlock();
            request->finishCancelled(); // cancelled while on its way here
            return;
        }
        if (failAt && index == *failAt) {
            request->finishWithError(7);
            return;
        }
        request->finish(picture(*request, index));
    }

    SharedFrame picture(const CompositionRequest& request, int index) const
    {
        if (picture_ == Picture::passThrough) return request.sourceFrame(videoTrackId);
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_RGBA;
        frame->width = int(std::lround(request.renderSize().width));
        frame->height = int(std::lround(request.renderSize().height));
        av_frame_get_buffer(frame, 0);
        std::uint32_t state = 2463534242u + std::uint32_t(index);
        for (int y = 0; y < frame->height; ++y) {
            std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
            for (int x = 0; x < frame->width; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const bool noise = picture_ == Picture::noise;
                row[4 * x] = noise ? std::uint8_t(state) : 128;
                row[4 * x + 1] = noise ? std::uint8_t(state >> 8) : 128;
                row[4 * x + 2] = noise ? std::uint8_t(state >> 16) : 128;
                row[4 * x + 3] = 255;
            }
        }
        return shareFrame(frame);
    }

    const Picture picture_;
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<CompositionRequest>> held_;
    int cancels_ = 0;
    std::atomic<int> working_ = 0;
    std::atomic<int> mostAtOnce_ = 0;
};

// One instruction over [0, seconds) at 30 frames a second, drawn by `compositor`.
inline VideoComposition drawnBy(std::shared_ptr<VideoCompositor> compositor, double seconds = 1,
                                MediaSize renderSize = {indexFrameWidth, indexFrameHeight})
{
    VideoComposition made;
    made.renderSize = renderSize;
    made.frameDuration = {1, exportFrameRate};
    VideoCompositionInstruction instruction;
    instruction.timeRange = span(0, seconds);
    made.instructions = {instruction};
    made.customVideoCompositor = [compositor] { return compositor; };
    return made;
}

// The tone's volume: `start` at time zero going linearly to `end` at `seconds`.
inline AudioMix toneVolume(float start, float end, double seconds = 1)
{
    AudioMixInputParameters parameters(audioTrackId);
    EXPECT_TRUE(parameters.setVolumeRamp(start, end, span(0, seconds)));
    return AudioMix{{parameters}};
}

// The root mean square of samples [from, to).
inline double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    to = std::min(to, samples.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / double(to - from));
}

} // namespace corvane::testing
