/*
 * Runs FFmpeg encoders and one muxer as a push pipeline: a frame goes into its stream's encoder,
 * and the packets that come out are moved to the container's time base and written through an I/O
 * context, onto a file or a growing byte vector. open must succeed before encode, and finish ends
 * the sequence. Three flags keep that order and tell the destructor whether a trailer is still
 * owed. All streams share one packet, which works because drain handles each packet completely
 * before it receives the next.
 */
#include "platform/media/EncodedOutput.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

} // namespace

// A growable, seekable byte buffer behind a custom I/O context.
struct EncodedOutput::MemoryTarget {
    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;
    AVIOContext* io = nullptr;

    ~MemoryTarget()
    {
        // Freeing an I/O context leaves its buffer alone, so the buffer goes first. It is taken
        // from the context because FFmpeg may have replaced the one that open allocated.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int write(void* opaque, std::uint8_t* buffer, int size)
    {
        auto& self = *static_cast<MemoryTarget*>(opaque);
        // Overwrites and grows in one step: with 12 bytes held and the position at 10, writing 4
        // gives an end of 14, so the vector grows to 14 and bytes 10 to 13 are replaced. After a
        // seek past the end, the resize fills the gap with zeros.
        const auto end = static_cast<std::size_t>(self.position) + static_cast<std::size_t>(size);
        if (end > self.bytes.size()) self.bytes.resize(end);
        std::memcpy(self.bytes.data() + self.position, buffer, static_cast<std::size_t>(size));
        self.position = static_cast<std::int64_t>(end);
        return size;
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& self = *static_cast<MemoryTarget*>(opaque);
        const auto size = static_cast<std::int64_t>(self.bytes.size());
        // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off before
        // the comparison. AVSEEK_SIZE asks for the length and must leave the position where it is.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: break;
        case SEEK_CUR: offset += self.position; break;
        case SEEK_END: offset += size; break;
        default: return AVERROR(EINVAL);
        }
        if (offset < 0) return AVERROR(EINVAL);
        self.position = offset;
        return offset;
    }
};

EncodedOutput::EncodedOutput() = default;
EncodedOutput::~EncodedOutput()
{
    // A trailer is valid only after a written header and only once, so this is skipped when open
    // failed or when finish already got as far as the trailer.
    if (headerWritten_ && !trailerWritten_) {
        // The GIF muxer, for one, holds the last packet until its trailer. Moving a movie's
        // header to the front would only copy a file that is about to go.
        av_opt_set(format_.get(), "movflags", "-faststart", AV_OPT_SEARCH_CHILDREN);
        av_write_trailer(format_.get());
    }
    // The format context may still point at the memory target's I/O context: free it first.
    format_.reset();
    memory_.reset();
}

std::expected<void, MediaWriterError> EncodedOutput::open(const Settings& settings, const CodecSetup& setup,
                                                          const std::vector<StreamSettings>& moreStreams)
{
    const char* fileName = settings.file ? settings.file->c_str() : nullptr;
    AVFormatContext* format = nullptr;
    int status = avformat_alloc_output_context2(&format, nullptr, settings.muxerName.c_str(), fileName);
    if (status < 0 || !format) return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    format_.reset(format);
    packet_.reset(av_packet_alloc());
    if (!packet_) return mediaWriterFailure(WriterCode::cannotOpenEncoder, AVERROR(ENOMEM));

    // Every stream has to exist before the header is written, since the header describes them all.
    // The stream from the settings goes first and so gets index 0.
    if (auto added = addStream({settings.codec, settings.codecOptions, setup}); !added) return added;
    for (const StreamSettings& more : moreStreams)
        if (auto added = addStream(more); !added) return added;

    if (settings.file) {
        status = avio_open(&format_->pb, fileName, AVIO_FLAG_WRITE);
        if (status < 0) return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    } else {
        constexpr int bufferSize = 64 * 1024;
        memory_ = std::make_unique<MemoryTarget>();
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        if (!buffer) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(ENOMEM));
        // The 1 makes the context writable, and there is no read callback. The callbacks get the
        // heap address of the target, which stays the same for as long as memory_ owns it.
        memory_->io = avio_alloc_context(buffer, bufferSize, 1, memory_.get(), nullptr, &MemoryTarget::write,
                                         &MemoryTarget::seek);
        if (!memory_->io) {
            // No context owns the buffer yet; once one does, the target's destructor frees it.
            av_free(buffer);
            return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(ENOMEM));
        }
        format_->pb = memory_->io;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    AVDictionary* muxerOptions = nullptr;
    for (const auto& [key, value] : settings.muxerOptions) av_dict_set(&muxerOptions, key.c_str(), value.c_str(), 0);
    // Writing the header may change the time bases of the streams, which is why drain reads them
    // again for each packet.
    status = avformat_write_header(format_.get(), &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    headerWritten_ = true;
    return {};
}

std::expected<void, MediaWriterError> EncodedOutput::addStream(const StreamSettings& settings)
{
    const AVCodec* encoder = avcodec_find_encoder(settings.codec);
    if (!encoder) return mediaWriterFailure(WriterCode::encoderMissing);
    Stream& added = streams_.emplace_back();
    added.codec.reset(avcodec_alloc_context3(encoder));
    if (!added.codec) return mediaWriterFailure(WriterCode::cannotOpenEncoder, AVERROR(ENOMEM));
    AVCodecContext& codec = *added.codec;
    if (settings.setup) settings.setup(codec);
    // Containers with this flag keep the codec's parameters in their own header instead of in the
    // packets. The encoder has to know before it opens, and after the setup, which could otherwise
    // overwrite the flag.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* codecOptions = nullptr;
    for (const auto& [key, value] : settings.codecOptions) av_dict_set(&codecOptions, key.c_str(), value.c_str(), 0);
    int status = avcodec_open2(&codec, encoder, &codecOptions);
    av_dict_free(&codecOptions);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotOpenEncoder, status);

    added.stream = avformat_new_stream(format_.get(), nullptr);
    if (!added.stream) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(ENOMEM));
    added.stream->time_base = codec.time_base;
    added.stream->avg_frame_rate = codec.framerate;
    // Copied after the encoder has opened, because opening is what fills in its extradata.
    status = avcodec_parameters_from_context(added.stream->codecpar, &codec);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotOpenOutput, status);
    return {};
}

std::expected<void, MediaWriterError> EncodedOutput::encode(const AVFrame& frame, int stream)
{
    if (!headerWritten_ || finished_ || stream < 0 || std::size_t(stream) >= streams_.size())
        return mediaWriterFailure(WriterCode::notStarted);
    return drain(streams_[std::size_t(stream)], &frame);
}

// Sends one frame, or null to start flushing, then takes packets until the encoder has none left
// to give.
std::expected<void, MediaWriterError> EncodedOutput::drain(Stream& stream, const AVFrame* frame)
{
    int status = avcodec_send_frame(stream.codec.get(), frame);
    if (status < 0) return mediaWriterFailure(WriterCode::encodingFailed, status);
    while (true) {
        status = avcodec_receive_packet(stream.codec.get(), packet_.get());
        // EAGAIN means the encoder wants another frame, and EOF that a flushed encoder is empty;
        // both are the normal end.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
        if (status < 0) return mediaWriterFailure(WriterCode::encodingFailed, status);
        // Set before rescaling so that it is converted along with the timestamps: a duration of 1
        // at 1/25 becomes 512 in a stream that counts in 1/12800.
        if (stream.packetDuration > 0) packet_->duration = stream.packetDuration;
        av_packet_rescale_ts(packet_.get(), stream.codec->time_base, stream.stream->time_base);
        packet_->stream_index = stream.stream->index;
        // Takes over the packet's data and leaves the packet blank for the next round. The muxer
        // may hold it back until the other streams reach the same time.
        status = av_interleaved_write_frame(format_.get(), packet_.get());
        // Not every muxer passes on a failed write (the GIF muxer does not); the I/O context keeps it.
        if (status >= 0 && format_->pb) status = format_->pb->error;
        if (status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
    }
}

std::expected<void, MediaWriterError> EncodedOutput::finish()
{
    if (!headerWritten_ || finished_) return mediaWriterFailure(WriterCode::notStarted);
    // Set before draining, so encode is refused from here on and a failed finish cannot be
    // repeated. If draining fails, the trailer is left to the destructor.
    finished_ = true;
    for (Stream& stream : streams_)
        if (auto drained = drain(stream, nullptr); !drained) return drained;
    // Set before the call, so that even a failed trailer is not written again by the destructor.
    trailerWritten_ = true;
    int status = av_write_trailer(format_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
    // Pushes out the bytes still buffered, so that a late write error shows up in the check below
    // and data() holds everything.
    if (format_->pb) avio_flush(format_->pb);
    if (format_->pb && format_->pb->error < 0) return mediaWriterFailure(WriterCode::writingFailed, format_->pb->error);
    if (!memory_) {
        status = avio_closep(&format_->pb);
        if (status < 0) return mediaWriterFailure(WriterCode::writingFailed, status);
    }
    return {};
}

const std::vector<std::uint8_t>& EncodedOutput::data() const
{
    // Gives the returned reference something to refer to when there is no memory target.
    static const std::vector<std::uint8_t> none;
    return memory_ ? memory_->bytes : none;
}

} // namespace corvane
