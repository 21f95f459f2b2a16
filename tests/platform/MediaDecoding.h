#pragma once

// Decoding written media back with FFmpeg, for the tests of the media writers and exporters.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

struct DecodedFrame {
    std::int64_t pts = 0;
    std::int64_t duration = 0;
    std::vector<std::uint8_t> rgba; // straight RGBA, top row first

    std::array<int, 4> pixel(int width, int x, int y) const
    {
        const auto* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

struct DecodedMedia {
    std::string formatName;
    int width = 0;
    int height = 0;
    AVRational timeBase{0, 1};
    std::vector<DecodedFrame> frames; // in presentation order

    std::int64_t totalDuration() const
    {
        std::int64_t total = 0;
        for (const auto& frame : frames) total += frame.duration;
        return total;
    }
};

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every frame of the first video stream; none when the file cannot be opened or decoded.
// Demuxer options are FFmpeg's (the GIF demuxer needs "min_delay" 0 to report short delays as
// they are stored).
inline std::optional<DecodedMedia> decodeMedia(const std::filesystem::path& path,
                                               const std::map<std::string, std::string>& options = {})
{
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options) av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &dictionary);
    av_dict_free(&dictionary);
    if (opened < 0) return std::nullopt;
    DecodedMedia media;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scale = nullptr;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    const int index = ok ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (index >= 0) {
        const AVStream* stream = format->streams[index];
        media.formatName = format->iformat->name;
        media.timeBase = stream->time_base;
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = avcodec_alloc_context3(decoder);
        ok = decoder && codec && avcodec_parameters_to_context(codec, stream->codecpar) >= 0 &&
             avcodec_open2(codec, decoder, nullptr) >= 0;
        auto receive = [&]() {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                media.width = frame->width;
                media.height = frame->height;
                DecodedFrame decoded;
                decoded.pts = frame->best_effort_timestamp;
                decoded.duration = frame->pkt_duration;
                decoded.rgba.resize(static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 4);
                scale = sws_getCachedContext(scale, frame->width, frame->height, AVPixelFormat(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_RGBA,
                                             SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                             nullptr);
                // swscale writes whole SIMD blocks: convert into an aligned frame, then copy the rows.
                AVFrame* rgba = av_frame_alloc();
                rgba->format = AV_PIX_FMT_RGBA;
                rgba->width = frame->width;
                rgba->height = frame->height;
                av_frame_get_buffer(rgba, 64);
                sws_scale(scale, frame->data, frame->linesize, 0, frame->height, rgba->data, rgba->linesize);
                const auto rowBytes = static_cast<std::size_t>(frame->width) * 4;
                for (int y = 0; y < frame->height; ++y)
                    std::copy_n(rgba->data[0] + static_cast<std::ptrdiff_t>(y) * rgba->linesize[0], rowBytes,
                                decoded.rgba.data() + static_cast<std::size_t>(y) * rowBytes);
                av_frame_free(&rgba);
                media.frames.push_back(std::move(decoded));
                av_frame_unref(frame);
            }
        };
        while (ok && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                ok = avcodec_send_packet(codec, packet) >= 0;
                receive();
            }
            av_packet_unref(packet);
        }
        if (ok) {
            avcodec_send_packet(codec, nullptr);
            receive();
        }
    } else {
        ok = false;
    }
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (!ok) return std::nullopt;
    std::stable_sort(media.frames.begin(), media.frames.end(),
                     [](const DecodedFrame& a, const DecodedFrame& b) { return a.pts < b.pts; });
    return media;
}

// How long a file says it lasts, as a player reads it before decoding anything.
struct ContainerDuration {
    std::int64_t stream = 0;   // of the first video stream, in its time base
    AVRational timeBase{0, 1}; // of that stream
    std::int64_t format = 0;   // of the whole file, in AV_TIME_BASE units
};

inline std::optional<ContainerDuration> containerDuration(const std::filesystem::path& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::optional<ContainerDuration> duration;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0)
            duration = ContainerDuration{format->streams[index]->duration, format->streams[index]->time_base,
                                         format->duration};
    }
    avformat_close_input(&format);
    return duration;
}

inline std::optional<DecodedMedia> decodeMedia(const std::vector<std::uint8_t>& bytes,
                                               const std::map<std::string, std::string>& options = {})
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("corvane-decode-" + std::to_string(reinterpret_cast<std::uintptr_t>(&bytes)));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto media = decodeMedia(path, options);
    std::filesystem::remove(path);
    return media;
}

// The loop count of a GIF's application extension, or none without one.
inline std::optional<int> gifLoopCount(const std::vector<std::uint8_t>& bytes)
{
    static const std::string marker = "NETSCAPE2.0";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    if (found == bytes.end() || std::distance(found, bytes.end()) < 15) return std::nullopt;
    const auto at = found + 11; // sub-block size 3, id 1, count low, count high
    return int(at[2]) | (int(at[3]) << 8);
}

// Whether the logical screen descriptor announces a global colour map.
inline bool gifHasGlobalColorMap(const std::vector<std::uint8_t>& bytes) { return bytes.size() > 10 && (bytes[10] & 0x80); }

// Frame count and play count of an animated PNG's acTL chunk.
inline std::optional<std::pair<std::uint32_t, std::uint32_t>> apngAnimationControl(const std::vector<std::uint8_t>& bytes)
{
    static const std::string marker = "acTL";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    if (found == bytes.end() || std::distance(found, bytes.end()) < 12) return std::nullopt;
    auto be32 = [](auto at) {
        return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | std::uint32_t(at[3]);
    };
    return std::pair{be32(found + 4), be32(found + 8)};
}

// The delay (numerator, denominator in seconds) of each frame control chunk of an animated PNG.
inline std::vector<std::pair<int, int>> apngFrameDelays(const std::vector<std::uint8_t>& bytes)
{
    static const std::string marker = "fcTL";
    std::vector<std::pair<int, int>> delays;
    auto at = bytes.begin();
    while ((at = std::search(at, bytes.end(), marker.begin(), marker.end())) != bytes.end()) {
        if (std::distance(at, bytes.end()) < 30) break;
        const auto delay = at + 24; // after the type: sequence, width, height, x and y offsets
        delays.emplace_back((int(delay[0]) << 8) | delay[1], (int(delay[2]) << 8) | delay[3]);
        at += 4;
    }
    return delays;
}

// The offset of a top-level atom of a QuickTime or MPEG-4 file, or none.
inline std::optional<std::size_t> topLevelAtom(const std::vector<std::uint8_t>& bytes, const std::string& type)
{
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        std::uint64_t size = (std::uint64_t(bytes[at]) << 24) | (std::uint64_t(bytes[at + 1]) << 16) |
                             (std::uint64_t(bytes[at + 2]) << 8) | std::uint64_t(bytes[at + 3]);
        if (std::string(bytes.begin() + long(at + 4), bytes.begin() + long(at + 8)) == type) return at;
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = (size << 8) | bytes[at + 8 + std::size_t(i)];
        }
        if (size < 8) return std::nullopt;
        at += size;
    }
    return std::nullopt;
}

} // namespace corvane::testing
