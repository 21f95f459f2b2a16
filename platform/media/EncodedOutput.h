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

// Encoded streams in a container, written to a file or into memory: one stream (video, or the
// audio of an audio file), or several (a movie's video and audio). Opens the muxer and the
// encoders, encodes frames, drains packets into the container, interleaved by time, and writes
// the trailer.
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
    // A stream after the first, which Settings describes.
    struct StreamSettings {
        AVCodecID codec = AV_CODEC_ID_NONE;
        std::vector<std::pair<std::string, std::string>> codecOptions;
        CodecSetup setup;
    };

    EncodedOutput();
    ~EncodedOutput();
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    // Stream 0 as the settings describe it, then one stream for each of `moreStreams`, in order.
    std::expected<void, MediaWriterError> open(const Settings& settings, const CodecSetup& setup,
                                               const std::vector<StreamSettings>& moreStreams = {});
    bool isOpen() const { return headerWritten_; }

    AVCodecContext& codec(int stream = 0) { return *streams_.at(std::size_t(stream)).codec; }
    AVFormatContext& container() { return *format_; }
    AVStream& stream(int stream = 0) { return *streams_.at(std::size_t(stream)).stream; }

    // How long each packet of the stream lasts, in its encoder's time base; the last packet's
    // duration is the last frame's in the container. 0 leaves it to the muxer, which may give the
    // last frame a single tick.
    void setPacketDuration(std::int64_t duration, int stream = 0)
    {
        streams_.at(std::size_t(stream)).packetDuration = duration;
    }

    // Encodes one frame of a stream (pts in its encoder's time base) and writes the packets it gives.
    std::expected<void, MediaWriterError> encode(const AVFrame& frame, int stream = 0);
    // Drains every encoder and writes the trailer; the output is whole and closed afterwards.
    std::expected<void, MediaWriterError> finish();

    // The written bytes of a memory output (empty for a file output).
    const std::vector<std::uint8_t>& data() const;

private:
    struct Stream {
        ffmpeg::CodecContextPtr codec;
        AVStream* stream = nullptr;
        std::int64_t packetDuration = 0;
    };

    std::expected<void, MediaWriterError> addStream(const StreamSettings& settings);
    std::expected<void, MediaWriterError> drain(Stream& stream, const AVFrame* frame);

    struct MemoryTarget;
    std::unique_ptr<MemoryTarget> memory_;
    ffmpeg::FormatContextPtr format_;
    std::vector<Stream> streams_;
    ffmpeg::PacketPtr packet_;
    bool headerWritten_ = false;
    bool finished_ = false;
    bool trailerWritten_ = false;
};

} // namespace corvane
