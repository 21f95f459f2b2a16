#include "CorvaneCore/composition/CompositorFrames.h"

#include "platform/graphics/TiledWarp.h"
#include "platform/media/RasterFrames.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

namespace corvane {

namespace {

// The conversion of frames of one size and format to RGBA.
struct CompositorFrameConversion {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    ffmpeg::ScaleContextPtr context;
};

// Each render thread keeps the conversions of the last few kinds of frame it met (a frame draws
// the screen's and the camera's), made once rather than for every frame. Bicubic as the media
// layer's own conversion to RGBA, so that a frame looks the same whichever of the two converted it.
SwsContext* frameConversion(int width, int height, AVPixelFormat format)
{
    constexpr std::size_t kept = 4;
    thread_local std::vector<CompositorFrameConversion> conversions;
    const auto found = std::ranges::find_if(conversions, [&](const CompositorFrameConversion& conversion) {
        return conversion.width == width && conversion.height == height && conversion.format == format;
    });
    if (found != conversions.end()) return found->context.get();
    ffmpeg::ScaleContextPtr context(
        sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!context) return nullptr;
    if (conversions.size() == kept) conversions.erase(conversions.begin());
    conversions.push_back({width, height, format, std::move(context)});
    return conversions.back().context.get();
}

} // namespace

std::optional<GraphicsImage> frameImage(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) return std::nullopt;
    if (static_cast<long long>(frame.width) * frame.height > maximumRasterArea) return std::nullopt;
    SwsContext* convert = frameConversion(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format));
    if (!convert) return std::nullopt;
    Raster raster = Raster::uninitialized(PixelRect{0, 0, frame.width, frame.height});
    // swscale writes whole SIMD blocks, past the end of a row whose bytes are no multiple of 64:
    // such rows are converted into padded ones first and copied.
    if (raster.stride() % 64 != 0) {
        const ffmpeg::FramePtr padded = makeFrame(AV_PIX_FMT_RGBA, frame.width, frame.height);
        if (!padded || sws_scale(convert, frame.data, frame.linesize, 0, frame.height, padded->data, padded->linesize)
                != frame.height)
            return std::nullopt;
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(raster.row(frame.height - 1 - y), padded->data[0] + std::ptrdiff_t(y) * padded->linesize[0],
                        raster.stride());
        return GraphicsImage::fromRaster(std::move(raster));
    }
    // Written bottom row first through a negative stride: the raster keeps its rows bottom-up, so
    // the conversion is the only pass over the pixels.
    std::uint8_t* planes[4] = {raster.row(frame.height - 1), nullptr, nullptr, nullptr};
    const int strides[4] = {-static_cast<int>(raster.stride()), 0, 0, 0};
    if (sws_scale(convert, frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height)
        return std::nullopt;
    return GraphicsImage::fromRaster(std::move(raster));
}

namespace {

// The size in whole pixels; none without a whole pixel on either side or beyond the largest raster.
std::optional<QSize> outputFrameSize(const MediaSize& size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return std::nullopt;
    const double width = std::round(size.width);
    const double height = std::round(size.height);
    if (width < 1 || height < 1 || width * height > static_cast<double>(maximumRasterArea)) return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace

ffmpeg::FramePtr makeOutputFrame(const MediaSize& size)
{
    const auto whole = outputFrameSize(size);
    return whole ? makeFrame(AV_PIX_FMT_RGBA, whole->width(), whole->height()) : nullptr;
}

ffmpeg::FramePtr OutputFramePool::frame(const MediaSize& size)
{
    const auto whole = outputFrameSize(size);
    if (!whole) return nullptr;
    std::lock_guard lock(mutex_);
    return frames_.frame(whole->width(), whole->height());
}

namespace {

// The frame's rows [first, end), counted from the top, as a matrix over the frame's memory.
cv::Mat frameRows(AVFrame& frame, int first, int end)
{
    std::uint8_t* firstRow = frame.data[0] + static_cast<std::ptrdiff_t>(first) * frame.linesize[0];
    return cv::Mat(end - first, frame.width, CV_8UC4, firstRow, static_cast<std::size_t>(frame.linesize[0]));
}

void renderRows(const GraphicsImage& image, AVFrame& frame, int first, int end)
{
    const Raster raster = image.render(PixelRect{0, frame.height - end, frame.width, end - first});
    const std::size_t bytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = first; y < end; ++y)
        std::memcpy(frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0], raster.row(end - 1 - y), bytes);
}

// Renders the rows of the frame scaled by (sx, sy) from the image: only the pixels they read are
// rendered, and the warp writes the rows straight, top row first.
void renderScaledRows(const GraphicsImage& image, double sx, double sy, AVFrame& frame, int first, int end)
{
    const ImageRect read{0, (frame.height - end) / sy, frame.width / sx, (end - first) / sy};
    const PixelRect sourceRect =
        PixelRect::enclosing(read).outset(1, 1).intersected(PixelRect::enclosing(image.extent()));
    cv::Mat target = frameRows(frame, first, end);
    if (sourceRect.isEmpty()) {
        target.setTo(cv::Scalar::all(0));
        return;
    }
    const Raster source = image.render(sourceRect);
    // The centre of frame pixel (c, r from the top) is canvas point ((c + ½) / sx, (height − r − ½) / sy),
    // which lies at column x − sourceRect.x − ½ and bottom-up row y − sourceRect.y − ½ of the source.
    const cv::Matx33d rowsToSource(1 / sx, 0, 0.5 / sx - sourceRect.x - 0.5,                          //
                                   0, -1 / sy, (frame.height - first - 0.5) / sy - sourceRect.y - 0.5, //
                                   0, 0, 1);
    warpInto(source.mat(), target, rowsToSource);
}

// Runs body(first, end) over bands of the frame's rows side by side. The bands run on threads of
// their own rather than in an OpenCV parallel loop, inside which the images' own loops would run
// serially. A band is at least 64 rows high.
template <class Body>
void inBands(const AVFrame& frame, int bandCount, const Body& body)
{
    const int bands = std::clamp(frame.height / 64, 1, std::max(1, bandCount));
    const auto run = [&](int band) { body(frame.height * band / bands, frame.height * (band + 1) / bands); };
    std::vector<std::future<void>> others;
    for (int band = 1; band < bands; ++band) {
        try {
            others.push_back(std::async(std::launch::async, run, band));
        } catch (const std::system_error&) {
            run(band); // no thread to be had: the band is rendered here
        }
    }
    run(0);
    for (auto& other : others) other.get();
}

} // namespace

void renderInto(const GraphicsImage& image, AVFrame& frame, int bands)
{
    inBands(frame, bands, [&](int first, int end) { renderRows(image, frame, first, end); });
}

void renderScaled(const GraphicsImage& image, const MediaSize& layoutSize, const MediaSize& frameSize, AVFrame& frame,
                  int bands)
{
    const bool hasArea = std::isfinite(layoutSize.width) && std::isfinite(layoutSize.height) && layoutSize.width > 0
        && layoutSize.height > 0;
    if (!hasArea || frameSize == layoutSize) return renderInto(image, frame, bands);
    const double sx = frameSize.width / layoutSize.width;
    const double sy = frameSize.height / layoutSize.height;
    if (sx < 0.5 || sy < 0.5) return renderInto(image.transformed(AffineTransform::scale(sx, sy), true), frame, bands);
    inBands(frame, bands, [&](int first, int end) { renderScaledRows(image, sx, sy, frame, first, end); });
}

namespace {

// The raster as an RGBA frame over its own memory, top row first through a negative line size;
// the raster lives as long as the frame.
ffmpeg::FramePtr frameOverRaster(Raster raster)
{
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    auto* owned = new Raster(std::move(raster));
    const int stride = static_cast<int>(owned->stride());
    frame->buf[0] = av_buffer_create(
        owned->row(0), static_cast<std::size_t>(stride) * static_cast<std::size_t>(owned->height()),
        [](void* opaque, std::uint8_t*) { delete static_cast<Raster*>(opaque); }, owned, 0);
    if (!frame->buf[0]) {
        delete owned;
        return nullptr;
    }
    frame->data[0] = owned->row(owned->height() - 1);
    frame->linesize[0] = -stride;
    frame->width = owned->width();
    frame->height = owned->height();
    frame->format = AV_PIX_FMT_RGBA;
    return frame;
}

} // namespace

bool isOutputFrameSize(const MediaSize& size) { return outputFrameSize(size).has_value(); }

ffmpeg::FramePtr renderFrame(const GraphicsImage& image, const MediaSize& layoutSize, const MediaSize& frameSize,
                             OutputFramePool& pool, int bands)
{
    const auto whole = outputFrameSize(frameSize);
    if (!whole) return nullptr;
    const bool hasArea = std::isfinite(layoutSize.width) && std::isfinite(layoutSize.height) && layoutSize.width > 0
        && layoutSize.height > 0;
    const bool unscaled = !hasArea || frameSize == layoutSize;
    const bool oneBand = std::clamp(whole->height() / 64, 1, std::max(1, bands)) == 1;
    // Rows of whole 64-byte blocks: readers of the frame that work in SIMD blocks stay inside them.
    if (unscaled && oneBand && whole->width() % 16 == 0)
        return frameOverRaster(image.render(PixelRect{0, 0, whole->width(), whole->height()}));
    ffmpeg::FramePtr frame = pool.frame(frameSize);
    if (frame) renderScaled(image, layoutSize, frameSize, *frame, bands);
    return frame;
}

void fillOpaqueBlack(AVFrame& frame)
{
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        for (int x = 0; x < frame.width; ++x) std::memcpy(row + x * 4, "\0\0\0\xff", 4);
    }
}

} // namespace corvane
