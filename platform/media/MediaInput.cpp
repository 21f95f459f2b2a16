/*
 * Opens media files with FFmpeg and decodes one stream of them. openMediaInput() checks the file,
 * puts a length-limited reader under the demuxer when wholeBoxesLength() gives a length, and reads
 * the stream information; TrackDecoder::open() then sets up a decoder on that input. From there
 * nextFrame() drives everything: it asks the decoder for a frame and calls sendNextPacket()
 * whenever the decoder wants more data. seek() and aimAt() steer this loop through the state they
 * share with it: the end-of-stream flag, the aim and the latest packet seen by the aim.
 */
#include "platform/media/MediaInput.h"

#include "platform/media/MovieBoxes.h"
#include "platform/system/RegularFile.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <sys/stat.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace corvane {

using ReadCode = MediaReadError::Code;

namespace {

// Reads the first `length` bytes of a file through FFmpeg's custom I/O.
struct LimitedFile {
    std::FILE* file = nullptr;
    // Bytes from here on are hidden from FFmpeg, even where the file goes on.
    std::int64_t length = 0;
    // Where the next read starts. seek() changes only this number, so read() has to move the file
    // itself each time.
    std::int64_t position = 0;

    ~LimitedFile()
    {
        if (file) std::fclose(file);
    }

    // The length read, or less once the file itself has become shorter.
    std::int64_t size() const
    {
        // With a limit of 800, a file that shrinks from 1000 to 900 bytes still counts as 800, and
        // one that shrinks to 500 counts as 500. sendNextPacket() notices a shortened file by
        // this. When the status can't be had the limit stands, so that such a failure isn't taken
        // for a shorter file.
        struct stat status {};
        if (::fstat(fileno(file), &status) != 0) return length;
        return std::min<std::int64_t>(length, status.st_size);
    }

    static int read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto& self = *static_cast<LimitedFile*>(opaque);
        // With length 1000 and position 900, a request for 65536 bytes is cut to 100; at position
        // 1000 nothing is left and the end of the file is reported.
        const std::int64_t wanted = std::min<std::int64_t>(size, self.length - self.position);
        if (wanted <= 0) return AVERROR_EOF;
        if (fseeko(self.file, self.position, SEEK_SET) != 0) return AVERROR(EIO);
        const auto got = std::fread(buffer, 1, std::size_t(wanted), self.file);
        if (got == 0) return std::ferror(self.file) ? AVERROR(EIO) : AVERROR_EOF;
        self.position += std::int64_t(got);
        return int(got);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& self = *static_cast<LimitedFile*>(opaque);
        // AVSEEK_FORCE is only a hint added to the mode and is masked off so the cases match.
        // AVSEEK_SIZE asks for the size and must not move the position.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return self.size();
        case SEEK_SET: break;
        case SEEK_CUR: offset += self.position; break;
        case SEEK_END: offset += self.length; break;
        default: return AVERROR(EINVAL);
        }
        // A position past the end is accepted, as the next read() then reports the end of the
        // file.
        if (offset < 0) return AVERROR(EINVAL);
        self.position = offset;
        return offset;
    }
};

void releaseLimitedInput(AVIOContext* io)
{
    if (!io) return;
    delete static_cast<LimitedFile*>(io->opaque);
    // FFmpeg may have replaced the buffer given at allocation, so the one the context holds now is
    // freed. avio_context_free() doesn't free it, so this has to come first.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

AVIOContext* limitedInput(const std::filesystem::path& file, std::int64_t length)
{
    auto limited = std::make_unique<LimitedFile>();
    limited->file = std::fopen(file.c_str(), "rb");
    limited->length = length;
    if (!limited->file) return nullptr;
    constexpr int bufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (!buffer) return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, bufferSize, 0, limited.get(), &LimitedFile::read, nullptr,
                                         &LimitedFile::seek);
    if (!io) {
        av_free(buffer);
        return nullptr;
    }
    // The context's opaque pointer owns the reader from here on, and releaseLimitedInput() deletes
    // it.
    limited.release();
    return io;
}

// Zero when the path names a regular file that can be opened for reading; FFmpeg's error number
// otherwise. A FIFO without a writer, or a device, would block every read of the file, and
// neither is a movie.
int regularFileError(const std::filesystem::path& file)
{
    int systemError = EIO;
    const auto opened = openRegularFile(file, &systemError);
    if (opened) return 0;
    switch (opened.error()) {
    case RegularFileError::notFound: return AVERROR(ENOENT);
    case RegularFileError::notRegularFile: return AVERROR(EINVAL);
    case RegularFileError::unreadable:
    case RegularFileError::tooLarge: break;
    }
    return AVERROR(systemError);
}

// Video decodes on several threads: a seek decodes the whole way from its key frame to the frame
// asked for, and frame threads decode that run several frames at once. The count follows the
// processors this process may run on; beyond eight, more threads only add delay and memory.
int videoDecodeThreads()
{
    constexpr int mostThreads = 8;
    return std::clamp(av_cpu_count(), 1, mostThreads);
}

} // namespace

void InputContextDeleter::operator()(AVFormatContext* context) const
{
    // Has to be read before the close, which frees the context. With AVFMT_FLAG_CUSTOM_IO set
    // FFmpeg leaves the I/O context to its owner, so it is released afterwards, when the demuxer
    // no longer uses it.
    AVIOContext* custom = context && (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
    avformat_close_input(&context);
    releaseLimitedInput(custom);
}

std::expected<InputContextPtr, MediaReadError> openMediaInput(const std::filesystem::path& file)
{
    if (const int error = regularFileError(file); error != 0) return mediaReadFailure(ReadCode::cannotOpen, error);
    AVFormatContext* raw = nullptr;
    AVIOContext* limited = nullptr;
    if (const auto length = wholeBoxesLength(file)) {
        limited = limitedInput(file, *length);
        raw = avformat_alloc_context();
        if (!limited || !raw) {
            releaseLimitedInput(limited);
            avformat_free_context(raw);
            return mediaReadFailure(ReadCode::cannotOpen, AVERROR(ENOMEM));
        }
        // Both are set before avformat_open_input(), which otherwise would open the path itself
        // and read past the limit.
        raw->pb = limited;
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    if (const int opened = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); opened < 0) {
        releaseLimitedInput(limited); // a failed open frees the context but not custom I/O
        return mediaReadFailure(ReadCode::cannotOpen, opened);
    }
    InputContextPtr input(raw);
    if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0)
        return mediaReadFailure(ReadCode::cannotOpen, found);
    return input;
}

std::expected<std::unique_ptr<TrackDecoder>, MediaReadError> TrackDecoder::open(const std::filesystem::path& file,
                                                                              int streamIndex)
{
    auto input = openMediaInput(file);
    if (!input) return std::unexpected(input.error());
    // The negative case is tested first because the cast would turn it into a large unsigned
    // number.
    if (streamIndex < 0 || unsigned(streamIndex) >= (*input)->nb_streams) return mediaReadFailure(ReadCode::noSuchTrack);
    std::unique_ptr<TrackDecoder> decoder(new TrackDecoder);
    decoder->input_ = std::move(*input);
    decoder->streamIndex_ = streamIndex;
    // The demuxer may drop the packets of the other streams early; sendNextPacket() still checks
    // the index of what arrives.
    for (unsigned i = 0; i < decoder->input_->nb_streams; ++i)
        decoder->input_->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream& stream = decoder->stream();
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return mediaReadFailure(ReadCode::decoderMissing);
    decoder->codec_.reset(avcodec_alloc_context3(codec));
    if (!decoder->codec_) return mediaReadFailure(ReadCode::cannotOpenDecoder, AVERROR(ENOMEM));
    if (const int copied = avcodec_parameters_to_context(decoder->codec_.get(), stream.codecpar); copied < 0)
        return mediaReadFailure(ReadCode::cannotOpenDecoder, copied);
    // Tells the decoder the unit of the packets' timestamps. This and the thread settings must be
    // in place before avcodec_open2().
    decoder->codec_->pkt_timebase = stream.time_base;
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        decoder->codec_->thread_count = videoDecodeThreads();
        decoder->codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (const int opened = avcodec_open2(decoder->codec_.get(), codec, nullptr); opened < 0)
        return mediaReadFailure(ReadCode::cannotOpenDecoder, opened);
    decoder->packet_.reset(av_packet_alloc());
    // Later compared with the current size in sendNextPacket(); a size that FFmpeg can't tell is
    // negative and turns that check off.
    decoder->openedSize_ = avio_size(decoder->input_->pb);
    return decoder;
}

std::expected<bool, MediaReadError> TrackDecoder::sendNextPacket()
{
    while (true) {
        const int read = av_read_frame(input_.get(), packet_.get());
        if (read == AVERROR_EOF && openedSize_ > 0 && avio_size(input_->pb) < openedSize_)
            return mediaReadFailure(ReadCode::cutShort, read);
        if (read == AVERROR_EOF) {
            drained_ = true;
            // A null packet starts draining: the decoder gives out the frames it still holds, and
            // nextFrame() goes on to collect them.
            avcodec_send_packet(codec_.get(), nullptr);
            return false;
        }
        if (read < 0) return mediaReadFailure(ReadCode::decodingFailed, read);
        const bool ours = packet_->stream_index == streamIndex_;
        // A packet decoded at 2 and shown at 6 raises the delay to 4; the largest value is kept,
        // also across seeks.
        if (ours && packet_->pts != AV_NOPTS_VALUE && packet_->dts != AV_NOPTS_VALUE)
            presentationDelay_ = std::max(presentationDelay_, packet_->pts - packet_->dts);
        // Set anew for each packet of the stream, so that skipping ends with the first packet that
        // isn't passed over.
        if (ours) codec_->skip_frame = passedOver(*packet_) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
        // Done before the result is looked at, so the packet's data is released on failure as
        // well.
        av_packet_unref(packet_.get());
        if (sent < 0) return mediaReadFailure(ReadCode::decodingFailed, sent);
        if (ours) return true;
    }
}

void TrackDecoder::aimAt(std::int64_t timestamp)
{
    aim_ = timestamp;
    // With the latest at 40, an aim moved back to 30 forgets it, as 40 is no longer at or before
    // the aim; an aim of 50 keeps it.
    if (latestAtAim_ && *latestAtAim_ > timestamp) latestAtAim_.reset();
}

// A packet shown before another that was read already and is shown at or before the aim is
// never the frame asked for, nor the one after it.
bool TrackDecoder::passedOver(const AVPacket& packet)
{
    if (!aim_ || packet.pts == AV_NOPTS_VALUE) return false;
    // With the aim at 100 and packets read in the order 0, 80, 40, 120, only 40 is passed over,
    // because 80 is nearer the aim. 120 lies beyond the aim and leaves the latest at 80.
    const bool passed = latestAtAim_ && packet.pts < *latestAtAim_;
    if (packet.pts <= *aim_) latestAtAim_ = std::max(latestAtAim_.value_or(packet.pts), packet.pts);
    return passed;
}

std::expected<ffmpeg::FramePtr, MediaReadError> TrackDecoder::nextFrame()
{
    ffmpeg::FramePtr frame(av_frame_alloc());
    while (true) {
        const int received = avcodec_receive_frame(codec_.get(), frame.get());
        if (received >= 0) {
            // Frames of the edit list's lead-in are decoded only as references, never shown.
            if (frame->flags & AV_FRAME_FLAG_DISCARD) {
                av_frame_unref(frame.get());
                continue;
            }
            return frame;
        }
        if (received == AVERROR_EOF) return ffmpeg::FramePtr();
        // AVERROR(EAGAIN) means that the decoder needs input, so a packet is sent only when it can
        // take one.
        if (received != AVERROR(EAGAIN)) return mediaReadFailure(ReadCode::decodingFailed, received);
        if (drained_) return ffmpeg::FramePtr();
        if (auto sent = sendNextPacket(); !sent) return std::unexpected(sent.error());
    }
}

std::expected<void, MediaReadError> TrackDecoder::seek(std::int64_t timestamp)
{
    int sought = av_seek_frame(input_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD);
    // Nothing lies before the timestamp, so the start of the index is tried, and AVSEEK_FLAG_ANY
    // accepts an entry not marked as a key frame.
    if (sought < 0) sought = av_seek_frame(input_.get(), streamIndex_, firstTimestamp(), AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (sought < 0) return mediaReadFailure(ReadCode::decodingFailed, sought);
    // Drops frames from the old position and lets a drained decoder take packets again; drained_
    // must be cleared with it, or nextFrame() would report the end at once.
    avcodec_flush_buffers(codec_.get());
    drained_ = false;
    // Had 80 been read before a seek to 0, keeping it would pass over 40 although 80 is still to
    // be decoded again. The aim itself stays.
    latestAtAim_.reset();
    return {};
}

std::int64_t TrackDecoder::firstTimestamp() const
{
    AVStream* stream = input_->streams[streamIndex_];
    if (avformat_index_get_entries_count(stream) > 0) return avformat_index_get_entry(stream, 0)->timestamp;
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

std::optional<std::int64_t> TrackDecoder::keyFrameBefore(std::int64_t timestamp) const
{
    AVStream* stream = input_->streams[streamIndex_];
    // With key frames at 0, 50 and 100, a timestamp of 70 finds 50; one before the first entry
    // finds none.
    const int index = av_index_search_timestamp(stream, timestamp, AVSEEK_FLAG_BACKWARD);
    if (index < 0) return std::nullopt;
    return avformat_index_get_entry(stream, index)->timestamp;
}

} // namespace corvane
