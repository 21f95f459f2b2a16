#pragma once

// The demuxer and decoder of one track, shared by the frame and sample readers.

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaReadError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

namespace corvane {

// Closes the input and frees the reading of a cut-short file that openMediaInput may give it.
struct InputContextDeleter {
    void operator()(AVFormatContext* context) const;
};
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;

// Opens a media file and reads its stream information. A QuickTime or MPEG-4 file that ends
// inside a box (a recording whose program died while writing a fragment) is read up to its last
// whole fragment, as if it ended there, so that its description and its packets agree. Anything
// but a regular file (a FIFO, a device, a folder) is refused before it is read, as it could block
// the reader for ever.
std::expected<InputContextPtr, MediaReadError> openMediaInput(const std::filesystem::path& file);

// Reads the packets of one stream of its own open file and decodes them in order. Each reader
// has its own, so that readers of the same file never move each other's read position.
class TrackDecoder {
public:
    static std::expected<std::unique_ptr<TrackDecoder>, MediaReadError> open(const std::filesystem::path& file,
                                                                            int streamIndex);

    const AVStream& stream() const { return *input_->streams[streamIndex_]; }
    const AVCodecContext& codec() const { return *codec_; }

    // The next decoded frame in presentation order; null at the end of the track. A file that
    // became shorter since it was opened (emptied while a movie plays) ends in cutShort instead,
    // so that what was read last is not taken for the last frame.
    std::expected<ffmpeg::FramePtr, MediaReadError> nextFrame();
    // Tells that the frame wanted next is the last one shown at or before the timestamp. On the
    // way there, frames that no other frame refers to (most B-frames) are not decoded when a frame
    // shown after them and still at or before the timestamp was read already: nextFrame() leaves
    // them out. A decoder never aimed decodes every frame.
    void aimAt(std::int64_t timestamp);
    // Moves to the key frame at or before the timestamp (in the stream's time base), or to the
    // first key frame when there is none before it, and forgets what the decoder holds.
    std::expected<void, MediaReadError> seek(std::int64_t timestamp);
    // Timestamp of the first packet in the index: where a seek to the start goes.
    std::int64_t firstTimestamp() const;
    // Timestamp of the latest key frame at or before the timestamp, if the index knows one. The
    // index of a movie with B-frames counts in decoding times, which run behind the times frames
    // are shown at by up to presentationDelay().
    std::optional<std::int64_t> keyFrameBefore(std::int64_t timestamp) const;
    // The most that a packet read so far is shown after it is decoded (B-frames), in the stream's
    // time base; zero without B-frames.
    std::int64_t presentationDelay() const { return presentationDelay_; }

private:
    TrackDecoder() = default;
    std::expected<bool, MediaReadError> sendNextPacket(); // false at the end of the file
    bool passedOver(const AVPacket& packet);

    InputContextPtr input_;
    ffmpeg::CodecContextPtr codec_;
    ffmpeg::PacketPtr packet_;
    int streamIndex_ = -1;
    std::int64_t openedSize_ = -1; // the input's length when it was opened
    bool drained_ = false; // the end-of-stream packet was sent
    std::int64_t presentationDelay_ = 0;
    std::optional<std::int64_t> aim_;
    std::optional<std::int64_t> latestAtAim_; // the latest packet read since the seek that is shown by the aim
};

} // namespace corvane
