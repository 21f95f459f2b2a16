#pragma once

#include "platform/media/RationalTime.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>

namespace corvane {

struct MouseAndKeyboardAttachment;

enum class MediaType { video, audio, muxed };

// A shared, reference-counted FFmpeg frame: a sample buffer's pixels or audio samples. Frames are
// never changed once handed on, so one frame may be read by several consumers (a writer and a
// preview) at once.
using SharedFrame = std::shared_ptr<const AVFrame>;
SharedFrame shareFrame(AVFrame* frame); // takes ownership; null stays null

// One captured sample: a video frame or a run of audio samples, with its presentation time on
// the capture clock (see CaptureClock.h) and the attachments its source gave it.
struct SampleBuffer {
    MediaType mediaType = MediaType::video;
    RationalTime presentationTime;
    RationalTime duration; // invalid when the source does not know it
    // The pixels (any pixel format FFmpeg knows) or the samples (any sample format and layout).
    // A buffer without a frame has no format description.
    SharedFrame frame;
    // The pointer and keyboard state of a screen frame; none for cameras and microphones.
    std::shared_ptr<const MouseAndKeyboardAttachment> mouseAndKeyboard;

    bool hasFormat() const { return frame != nullptr; }
    int width() const { return frame ? frame->width : 0; }
    int height() const { return frame ? frame->height : 0; }
};

} // namespace corvane
