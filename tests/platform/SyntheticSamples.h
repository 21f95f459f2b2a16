#pragma once

// Captured-looking samples for the asset writer tests: screen frames in BGR0 (and camera formats
// converted from them), a tone in interleaved 16-bit stereo, ffprobe's view of a written file and
// its decoded audio.

#include "platform/media/SampleBuffer.h"

#include "tests/platform/MediaTestFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// Times on a capture clock in nanoseconds, well away from zero as the monotonic clock is.
inline constexpr std::int64_t clockBase = 5'000'000'000'000;
inline RationalTime clockTime(double seconds)
{
    return RationalTime(clockBase + std::llround(seconds * 1e9), 1'000'000'000);
}

// A BGR0 screen frame: frame colour `index` on the left half, rightColor on the right half.
inline AVFrame* bgr0Frame(int width, int height, int index)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    const Rgba8 left = frameColors[std::size_t(index) % frameColors.size()];
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            const Rgba8 color = x < width / 2 ? left : rightColor;
            row[4 * x] = color.b;
            row[4 * x + 1] = color.g;
            row[4 * x + 2] = color.r;
            row[4 * x + 3] = 0;
        }
    }
    return frame;
}

// The same frame in another pixel format, as a camera would send it.
inline AVFrame* cameraFrame(int width, int height, int index, AVPixelFormat format)
{
    AVFrame* bgr0 = bgr0Frame(width, height, index);
    if (format == AV_PIX_FMT_BGR0) return bgr0;
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    SwsContext* convert = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, format, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
    sws_scale(convert, bgr0->data, bgr0->linesize, 0, height, frame->data, frame->linesize);
    sws_freeContext(convert);
    av_frame_free(&bgr0);
    if (format == AV_PIX_FMT_YUVJ420P) frame->color_range = AVCOL_RANGE_JPEG;
    return frame;
}

inline SampleBuffer videoSample(AVFrame* frame, double seconds, std::optional<double> duration = std::nullopt)
{
    SampleBuffer sample;
    sample.mediaType = MediaType::video;
    sample.presentationTime = clockTime(seconds);
    if (duration) sample.duration = RationalTime(std::llround(*duration * 1e9), 1'000'000'000);
    sample.frame = shareFrame(frame);
    return sample;
}

inline constexpr double toneFrequency = 440;

// `count` samples of a 440 Hz tone in interleaved 16-bit stereo at 48 kHz, from sample `first` of
// the tone on; the buffer is presented at `seconds`.
inline SampleBuffer toneSample(std::int64_t first, int count, double seconds)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 48000;
    av_channel_layout_default(&frame->ch_layout, 2);
    frame->nb_samples = count;
    av_frame_get_buffer(frame, 0);
    auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
    for (int i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * toneFrequency * double(first + i) / 48000;
        const auto value = static_cast<std::int16_t>(std::lround(16000 * std::sin(phase)));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    SampleBuffer sample;
    sample.mediaType = MediaType::audio;
    sample.presentationTime = clockTime(seconds);
    sample.duration = RationalTime(count, 48000);
    sample.frame = shareFrame(frame);
    return sample;
}

// ffprobe's flat report of the first stream and the container: "codec_name", "width",
// "r_frame_rate", "channel_layout", "duration" (the stream's), "format_name", "format_duration"...
inline std::map<std::string, std::string> probe(const std::filesystem::path& file)
{
    const std::string command = "ffprobe -v error -of flat -show_entries "
                                "stream=codec_name,profile,width,height,r_frame_rate,channels,channel_layout,"
                                "sample_rate,start_time,duration:format=format_name,duration '" +
                                file.string() + "'";
    std::map<std::string, std::string> values;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return values;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        std::string key = text.substr(0, equals);
        std::string value = text.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        if (key.starts_with("streams.stream.0."))
            key = key.substr(17);
        else if (key.starts_with("format."))
            key = "format_" + key.substr(7);
        else
            continue;
        values[key] = value;
    }
    ::pclose(pipe);
    return values;
}

// The first audio stream decoded, its first channel as floats; none when it cannot be read.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    // The index of the first sample louder than the threshold, or -1.
    std::int64_t firstLoud(float threshold = 0.1f) const
    {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::abs(samples[i]) > threshold) return std::int64_t(i);
        return -1;
    }
};

inline std::optional<DecodedAudio> decodeAudio(const std::filesystem::path& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::optional<DecodedAudio> audio;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                          : -1;
    const AVCodec* decoder = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
        audio.emplace();
        audio->sampleRate = codec->sample_rate;
        audio->channels = codec->ch_layout.nb_channels;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto receive = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                const auto* first = reinterpret_cast<const float*>(frame->extended_data[0]);
                if (frame->format == AV_SAMPLE_FMT_FLTP) audio->samples.insert(audio->samples.end(), first, first + frame->nb_samples);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return audio;
}

// The major brand of a QuickTime or MPEG-4 file ("qt  ", "M4A "...).
inline std::string majorBrand(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 12 || std::string(bytes.begin() + 4, bytes.begin() + 8) != "ftyp") return {};
    return std::string(bytes.begin() + 8, bytes.begin() + 12);
}

} // namespace corvane::testing
