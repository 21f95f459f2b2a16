#pragma once

// Movies whose frames carry their index as stripes, for the tests that check which frame a
// reader or a composition hands out.

#include "platform/media/AssetWriter.h"

#include "tests/platform/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace corvane::testing {

inline constexpr int indexFrameWidth = 64;
inline constexpr int indexFrameHeight = 16;
inline constexpr int indexStripes = 8; // each frame carries its index as 8 stripes, white for a 1 bit

// A BGR0 screen frame whose stripes spell its index, most significant bit on the left.
inline AVFrame* indexFrame(int index)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = indexFrameWidth;
    frame->height = indexFrameHeight;
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < indexFrameHeight; ++y) {
        std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < indexFrameWidth; ++x) {
            const bool set = (index >> (indexStripes - 1 - x / (indexFrameWidth / indexStripes))) & 1;
            std::fill_n(row + 4 * x, 4, set ? 255 : 0);
        }
    }
    return frame;
}

// The index an RGBA picture (rows `stride` bytes apart) spells, read at the stripes' centres.
inline int indexOf(const std::uint8_t* rgba, int stride)
{
    int index = 0;
    for (int bit = 0; bit < indexStripes; ++bit) {
        const int x = bit * (indexFrameWidth / indexStripes) + indexFrameWidth / indexStripes / 2;
        index = index * 2 + (rgba[std::ptrdiff_t(indexFrameHeight / 2) * stride + 4 * x + 1] > 128 ? 1 : 0);
    }
    return index;
}

// A QuickTime movie of `count` index frames, frame i at `seconds(i)`, ending at `endSeconds`.
inline void writeIndexMovie(const std::filesystem::path& file, int count, const std::function<double(int)>& seconds,
                            double endSeconds)
{
    using namespace std::chrono_literals;
    auto made = AssetWriter::make(file, AssetFileType::quickTimeMovie);
    ASSERT_TRUE(made);
    auto& writer = **made;
    writer.addInput(MediaType::video, AssetWriterSettings{.width = indexFrameWidth, .height = indexFrameHeight});
    ASSERT_TRUE(writer.startWriting());
    writer.startSession(clockTime(0));
    for (int i = 0; i < count; ++i) {
        while (!writer.isReadyForMoreMediaData()) std::this_thread::yield();
        ASSERT_TRUE(writer.append(videoSample(indexFrame(i), seconds(i))));
    }
    writer.endSession(clockTime(endSeconds));
    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    ASSERT_EQ(writer.status(), AssetWriter::Status::completed);
}

} // namespace corvane::testing
