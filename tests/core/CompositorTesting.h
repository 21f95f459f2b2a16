#pragma once

// Frame requests of the movie compositor made by hand: synthetic source frames, an instruction
// around them, and a request answered synchronously.

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "platform/graphics/Raster.h"
#include "platform/media/RasterFrames.h"

#include <QImage>

#include <future>
#include <memory>
#include <optional>

namespace corvane::testing {

// A marker pattern: the pixel at column x and row y (from the top) is (x, y, 100), opaque, so
// that a pixel of a composed frame tells which source pixel it shows. At most 256 × 256.
inline SharedFrame markerFrame(int width, int height)
{
    ffmpeg::FramePtr frame = makeFrame(AV_PIX_FMT_RGBA, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = frame->data[0] + y * frame->linesize[0] + x * 4;
            pixel[0] = static_cast<std::uint8_t>(x);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = 100;
            pixel[3] = 255;
        }
    return shareFrame(frame.release());
}

inline SharedFrame solidFrame(int width, int height, Rgba8 color)
{
    ffmpeg::FramePtr frame = makeFrame(AV_PIX_FMT_RGBA, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) std::memcpy(frame->data[0] + y * frame->linesize[0] + x * 4, &color, 4);
    return shareFrame(frame.release());
}

// An instruction that draws the main video (track 1) in a plain look: no padding, no shadow, no
// keys pressed, no camera bubble; laid out at the size given.
inline std::shared_ptr<CorvaneVideoCompositionInstruction> plainInstruction(MediaSize renderSize)
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->mainVideoTrackId = 1;
    SnapshotAttributes look;
    look.imageAttributes.padding = Padding(0);
    look.imageAttributes.drawShadow = false;
    instruction->snapshotAttributes = look;
    instruction->movieAttributes = MovieAttributes{};
    instruction->movieAttributes->showVideoComment = false;
    instruction->movieAttributes->hotKeyAttributes.showHotKey = false;
    instruction->internalrenderSize = renderSize;
    return instruction;
}

// The composed frame of a request, read back top row first.
struct ComposedFrame {
    CompositionResult result;

    bool composed() const { return result.status == CompositionResult::Status::composed && result.frame; }
    int width() const { return result.frame ? result.frame->width : 0; }
    int height() const { return result.frame ? result.frame->height : 0; }
    // The pixel at column x and row y counted from the top.
    Rgba8 at(int x, int y) const
    {
        const std::uint8_t* p = result.frame->data[0] + y * result.frame->linesize[0] + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    QImage image() const
    {
        QImage copy(width(), height(), QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < height(); ++y)
            std::memcpy(copy.scanLine(y), result.frame->data[0] + y * result.frame->linesize[0], width() * 4);
        return copy;
    }
};

inline std::shared_ptr<CompositionRequest>
makeRequest(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction,
            std::map<TrackId, SharedFrame> frames, RationalTime time, MediaSize renderSize,
            CompositionRequest::Completion completion)
{
    return std::make_shared<CompositionRequest>(time, renderSize,
                                                CorvaneVideoCompositionInstruction::install(std::move(instruction)),
                                                std::move(frames), std::move(completion));
}

// Starts the request on the compositor and waits for its end.
inline ComposedFrame compose(CorvaneVideoCompositor& compositor,
                             std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction,
                             std::map<TrackId, SharedFrame> frames, RationalTime time = RationalTime::zero(),
                             std::optional<MediaSize> renderSize = std::nullopt)
{
    const MediaSize size = renderSize.value_or(instruction->internalrenderSize);
    auto answer = std::make_shared<std::promise<CompositionResult>>();
    auto future = answer->get_future();
    compositor.startRequest(makeRequest(std::move(instruction), std::move(frames), time, size,
                                        [answer](const CompositionResult& result) { answer->set_value(result); }));
    return {future.get()};
}

// The bounding box, in rows from the top, of the pixels where two frames of one size differ.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

template <class Predicate>
Box boxWhere(const ComposedFrame& frame, Predicate predicate)
{
    Box box{frame.width(), frame.height(), 0, 0};
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (predicate(frame.at(x, y), x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

inline Box differingBox(const ComposedFrame& a, const ComposedFrame& b)
{
    return boxWhere(a, [&](Rgba8 p, int x, int y) { return p != b.at(x, y); });
}

} // namespace corvane::testing
