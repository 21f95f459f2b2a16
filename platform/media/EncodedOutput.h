#pragma once

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaWriterError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// One encoded stream (video, or the audio of an audio file) in a container, written to a file
// or into memory: opens the muxer and the encoder, encodes frames, drains packets into the
// container and writes the trailer.
// The memory target is seekable, so muxers that patch their header at the end (animated PNG,
// movies) produce whole files there too. An output dropped unfinished (cancelled, or failed on
// the way) still has its trailer written, as muxers free what they hold only there; what was
// written is its owner's to discard.
class EncodedOutput {
public:
    struct Settings {
        std::string muxerName;                                         // "gif", "apng", "mov", "mp4"
        AVCodecID codec = AV_CODEC_ID_NONE;
        std::optional<std::filesystem::path> file;                     // none: write into memory
        std::vector<std::pair<std::string, std::string>> muxerOptions; // private muxer options
        std::vector<std::pair<std::string, std::string>> codecOptions; // private encoder options
    };
    // Sets size, pixel format, time base and rate on the encoder before it opens.
    using CodecSetup = std::function<void(AVCodecContext&)>;

    EncodedOutput();
    ~EncodedOutput();
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    std::expected<void, MediaWriterError> open(const Settings& settings, const CodecSetup& setup);
    bool isOpen() const { return headerWritten_; }

    AVCodecContext& codec() { return *codec_; }
    AVFormatContext& container() { return *format_; }
    AVStream& stream() { return *stream_; }

    // How long each packet lasts, in the encoder's time base; the last packet's duration is the
    // last frame's in the container. 0 leaves it to the muxer, which may give the last frame a
    // single tick.
    void setPacketDuration(std::int64_t duration) { packetDuration_ = duration; }

    // Encodes one frame (pts in the encoder's time base) and writes the packets it gives.
    std::expected<void, MediaWriterError> encode(const AVFrame& frame);
    // Drains the encoder and writes the trailer; the output is whole and closed afterwards.
    std::expected<void, MediaWriterError> finish();

    // The written bytes of a memory output (empty for a file output).
    const std::vector<std::uint8_t>& data() const;

private:
    std::expected<void, MediaWriterError> drain(const AVFrame* frame);

    struct MemoryTarget;
    std::unique_ptr<MemoryTarget> memory_;
    ffmpeg::FormatContextPtr format_;
    ffmpeg::CodecContextPtr codec_;
    ffmpeg::PacketPtr packet_;
    AVStream* stream_ = nullptr;
    std::int64_t packetDuration_ = 0;
    bool headerWritten_ = false;
    bool finished_ = false;
    bool trailerWritten_ = false;
};

} // namespace corvane
