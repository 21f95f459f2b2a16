/*
 * Works out how far a stream's frames must be turned to stand upright, and turns frames by moving
 * whole pixels plane by plane, with no colour conversion. Both public functions round their angle
 * to 0, 90, 180 or 270 degrees in the same way, so the pixel loop is reached only with 90, 180 or
 * 270. Formats the loop cannot handle are refused before a new frame is allocated.
 */
#include "platform/media/FrameRotation.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace corvane {
namespace {

// Rounds to whole quarters and wraps them into 0 to 3: -90 gives -1, then (-1 + 4) % 4 = 3, so
// 270. The second modulo brings quarters that were not negative back below 4.
int quarterTurn(double clockwiseDegrees)
{
    // The angle of a singular display matrix is NaN, which lround cannot round to anything
    // meaningful.
    if (!std::isfinite(clockwiseDegrees)) return 0;
    const long quarters = std::lround(clockwiseDegrees / 90) % 4;
    return int((quarters + 4) % 4) * 90;
}

// The bytes of one pixel of each plane; zero for a plane the format does not have.
void planeSteps(const AVPixFmtDescriptor& descriptor, int (&steps)[4])
{
    for (int& step : steps) step = 0;
    // Components that share a plane write the same step: RGBA gives 4, 0, 0, 0 and NV12 gives 1,
    // 2, 0, 0.
    for (int component = 0; component < descriptor.nb_components; ++component)
        steps[descriptor.comp[component].plane] = descriptor.comp[component].step;
}

// One plane of `width` × `height` pixels of `step` bytes, turned clockwise into `to`.
template <int Step>
void turnPlane(const std::uint8_t* from, int fromStride, int width, int height, std::uint8_t* to, int toStride,
               int degrees, int step)
{
    // A non-zero Step makes the copy size a compile-time constant; 0 stands for the run-time step.
    const int size = Step > 0 ? Step : step;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = from + std::ptrdiff_t(y) * fromStride;
        for (int x = 0; x < width; ++x) {
            int toX = x, toY = y;
            // In a picture 3 wide and 2 high, a turn of 90 sends the top left pixel to column 1 of
            // row 0, the new top right.
            if (degrees == 90) {
                toX = height - 1 - y;
                toY = x;
            } else if (degrees == 180) {
                toX = width - 1 - x;
                toY = height - 1 - y;
            } else {
                toX = y;
                toY = width - 1 - x;
            }
            std::memcpy(to + std::ptrdiff_t(toY) * toStride + std::ptrdiff_t(toX) * size, row + std::ptrdiff_t(x) * size,
                        std::size_t(size));
        }
    }
}

void turnPlane(const std::uint8_t* from, int fromStride, int width, int height, std::uint8_t* to, int toStride,
               int degrees, int step)
{
    switch (step) {
    case 1: return turnPlane<1>(from, fromStride, width, height, to, toStride, degrees, step);
    case 2: return turnPlane<2>(from, fromStride, width, height, to, toStride, degrees, step);
    case 4: return turnPlane<4>(from, fromStride, width, height, to, toStride, degrees, step);
    default: return turnPlane<0>(from, fromStride, width, height, to, toStride, degrees, step);
    }
}

} // namespace

int displayRotation(const AVStream& stream)
{
    std::size_t size = 0;
    if (const auto* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        matrix && size >= 9 * sizeof(std::int32_t))
        // The matrix's angle is counter-clockwise.
        return quarterTurn(-av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)));
    // The tag counts only without a usable matrix. Text that is no number parses as 0, which means
    // no turn.
    if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0))
        return quarterTurn(std::strtod(tag->value, nullptr));
    return 0;
}

std::optional<ffmpeg::FramePtr> rotatedFrame(const AVFrame& frame, int clockwiseDegrees)
{
    const int degrees = quarterTurn(clockwiseDegrees);
    if (degrees == 0) return ffmpeg::FramePtr(av_frame_clone(&frame));
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    if (!descriptor || (descriptor->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)))
        return std::nullopt;
    const bool sideways = degrees == 90 || degrees == 270;
    // Turned on its side, 4:2:2 chroma would have full width and half height, which the same
    // format cannot hold. A half turn keeps the shape and is allowed.
    if (sideways && descriptor->log2_chroma_w != descriptor->log2_chroma_h) return std::nullopt;
    int steps[4];
    planeSteps(*descriptor, steps);
    for (const int step : steps)
        if (step < 0 || step > 16) return std::nullopt;

    ffmpeg::FramePtr turned(av_frame_alloc());
    if (!turned) return std::nullopt;
    turned->format = frame.format;
    turned->width = sideways ? frame.height : frame.width;
    turned->height = sideways ? frame.width : frame.height;
    if (av_frame_get_buffer(turned.get(), 64) < 0 || av_frame_copy_props(turned.get(), &frame) < 0)
        return std::nullopt;
    for (int plane = 0; plane < 4; ++plane) {
        if (steps[plane] == 0 || !frame.data[plane]) continue;
        const bool chroma = plane == 1 || plane == 2;
        // Rounding up keeps the last odd column: 5 luma columns at half resolution have 3 chroma
        // columns.
        const int width = chroma ? AV_CEIL_RSHIFT(frame.width, descriptor->log2_chroma_w) : frame.width;
        const int height = chroma ? AV_CEIL_RSHIFT(frame.height, descriptor->log2_chroma_h) : frame.height;
        turnPlane(frame.data[plane], frame.linesize[plane], width, height, turned->data[plane], turned->linesize[plane],
                  degrees, steps[plane]);
    }
    return turned;
}

} // namespace corvane
