/*
 * Supplies the muxer options for a fragmented recording and later remuxes the finished file
 * without them, copying packets as they are, with no decoding. rewriteAsRegularMovie has
 * writeRegularCopy open the source, mirror its streams, write the header, pass the packets through
 * and write the trailer; it then renames the copy over the source. Packets go through HeldPackets,
 * which keeps one back per stream until its duration can be worked out. A failure at any step
 * travels up as a MediaWriterError, and the copy is removed.
 */
#include "platform/media/RecordingFragments.h"

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaInput.h"

#include <cstdint>
#include <optional>
#include <system_error>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

// The copy's output, closed and freed on every way out.
struct RewriteTarget {
    AVFormatContext* format = nullptr;
    ~RewriteTarget()
    {
        if (!format) return;
        // avformat_free_context does not close pb, so it is closed first; it is already null when
        // writeRegularCopy has closed it.
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// Output streams are added in input order, so one stream index serves both contexts, and
// HeldPackets relies on that. The caller owns options and frees it even after a failure.
std::expected<void, MediaWriterError> copyStreams(AVFormatContext& input, AVFormatContext& output,
                                                  AVDictionary** options)
{
    for (unsigned index = 0; index < input.nb_streams; ++index) {
        const AVStream& from = *input.streams[index];
        AVStream* to = avformat_new_stream(&output, nullptr);
        if (!to) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(ENOMEM));
        if (const int status = avcodec_parameters_copy(to->codecpar, from.codecpar); status < 0)
            return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
        // The source's tag may not suit the output muxer; 0 lets the muxer choose its own.
        to->codecpar->codec_tag = 0;
        to->time_base = from.time_base;
        to->avg_frame_rate = from.avg_frame_rate;
        // The video track keeps its time scale (the movie scale of 600).
        if (from.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && from.time_base.num == 1)
            av_dict_set_int(options, "video_track_timescale", from.time_base.den, 0);
    }
    return {};
}

// The end of a stream in its own time base, as its fragments tell it.
std::optional<std::int64_t> streamEnd(const AVStream& stream)
{
    if (stream.duration == AV_NOPTS_VALUE) return std::nullopt;
    // A start of 1000 and a duration of 5000 give 6000.
    return (stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time) + stream.duration;
}

// The demuxer gives the packets of fragments no durations of their own: each lasts until the
// next of its stream, and the last until the stream's end, as they did when they were written.
class HeldPackets {
public:
    HeldPackets(AVFormatContext& input, AVFormatContext& output) : input_(input), output_(output), held_(input.nb_streams) {}

    // Writes the packet held for this stream, now that its successor tells its duration, and holds
    // the new one. A held dts of 3000 followed by 3020 gives 20; when either dts is missing or
    // does not grow, the duration stays as it was read.
    std::expected<void, MediaWriterError> pass(ffmpeg::PacketPtr packet)
    {
        const auto index = static_cast<std::size_t>(packet->stream_index);
        auto& previous = held_[index];
        if (previous && packet->dts != AV_NOPTS_VALUE && previous->dts != AV_NOPTS_VALUE && packet->dts > previous->dts)
            previous->duration = packet->dts - previous->dts;
        // Moving empties the slot; before a stream's first packet it is empty already, and write
        // accepts null.
        auto written = write(std::move(previous));
        previous = std::move(packet);
        return written;
    }

    // Must follow the last pass, or the final packet of each stream is lost. With a stream end of
    // 6000 and a last pts of 5960, the duration becomes 40.
    std::expected<void, MediaWriterError> finish()
    {
        for (std::size_t index = 0; index < held_.size(); ++index) {
            auto& last = held_[index];
            if (!last) continue;
            const auto end = streamEnd(*input_.streams[index]);
            if (end && last->pts != AV_NOPTS_VALUE && *end > last->pts) last->duration = *end - last->pts;
            if (auto written = write(std::move(last)); !written) return written;
        }
        return {};
    }

private:
    std::expected<void, MediaWriterError> write(ffmpeg::PacketPtr packet)
    {
        if (!packet) return {};
        const int index = packet->stream_index;
        // The muxer may have changed the output's time base while writing the header, so the times
        // are converted: 20 in 1/1000 becomes 960 in 1/48000.
        av_packet_rescale_ts(packet.get(), input_.streams[index]->time_base, output_.streams[index]->time_base);
        packet->pos = -1;
        // Buffers packets as needed to interleave the streams by dts, and takes over the packet's
        // data; PacketPtr then frees only the emptied struct.
        if (const int status = av_interleaved_write_frame(&output_, packet.get()); status < 0)
            return mediaWriterFailure(WriterCode::writingFailed, status);
        return {};
    }

    AVFormatContext& input_;
    AVFormatContext& output_;
    std::vector<ffmpeg::PacketPtr> held_;
};

std::expected<void, MediaWriterError> copyPackets(AVFormatContext& input, AVFormatContext& output)
{
    HeldPackets packets(input, output);
    while (true) {
        ffmpeg::PacketPtr packet(av_packet_alloc());
        if (!packet) return mediaWriterFailure(WriterCode::writingFailed, AVERROR(ENOMEM));
        const int status = av_read_frame(&input, packet.get());
        if (status == AVERROR_EOF) return packets.finish();
        if (status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
        // held_ and the output tracks were counted before reading began, so a stream that turns up
        // later has no slot, and its packets are dropped.
        if (static_cast<unsigned>(packet->stream_index) >= output.nb_streams) continue;
        if (auto passed = packets.pass(std::move(packet)); !passed) return passed;
    }
}

std::expected<void, MediaWriterError> writeRegularCopy(const std::filesystem::path& file, const std::string& muxerName,
                                                       const std::filesystem::path& copy)
{
    AVFormatContext* opened = nullptr;
    if (const int status = avformat_open_input(&opened, file.c_str(), nullptr, nullptr); status < 0)
        return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    InputContextPtr input(opened);

    RewriteTarget target;
    // The muxer is named outright because the copy's .regular extension tells nothing of the
    // format.
    int status = avformat_alloc_output_context2(&target.format, nullptr, muxerName.c_str(), copy.c_str());
    if (status < 0 || !target.format) return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    AVDictionary* options = nullptr;
    auto copied = copyStreams(*input, *target.format, &options);
    if (copied) {
        status = avio_open(&target.format->pb, copy.c_str(), AVIO_FLAG_WRITE);
        if (status >= 0) status = avformat_write_header(target.format, &options);
        if (status < 0) copied = mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    }
    // Reached on success and failure alike; avformat_write_header leaves the options it did not
    // use in the dictionary.
    av_dict_free(&options);
    if (!copied) return copied;
    if (auto packets = copyPackets(*input, *target.format); !packets) return packets;
    if (status = av_write_trailer(target.format); status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
    // Closed here rather than by RewriteTarget, so that a failure to flush is reported before the
    // copy can replace the recording.
    if (status = avio_closep(&target.format->pb); status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
    return {};
}

} // namespace

std::vector<std::pair<std::string, std::string>> recordingFragmentOptions()
{
    // frag_duration counts microseconds, so 1000000 is one second.
    return {{"movflags", "+delay_moov+default_base_moof"},
            {"frag_duration", "1000000"},
            // Each packet leaves the I/O buffer at once: a fragment is in the file when it is cut.
            {"flush_packets", "1"}};
}

std::expected<void, MediaWriterError> rewriteAsRegularMovie(const std::filesystem::path& file,
                                                            const std::string& muxerName)
{
    std::filesystem::path copy = file;
    // take.mov gives .take.mov.regular in the same directory, which keeps the rename within one
    // file system.
    copy.replace_filename("." + file.filename().string() + ".regular");
    auto written = writeRegularCopy(file, muxerName, copy);
    std::error_code error;
    if (written) {
        std::filesystem::rename(copy, file, error);
        if (!error) return {};
        written = mediaWriterFailure(WriterCode::writingFailed, AVERROR(error.value()));
    }
    // Also reached when the rename failed; written already holds that failure, so error can be
    // reused.
    std::filesystem::remove(copy, error);
    return written;
}

} // namespace corvane
