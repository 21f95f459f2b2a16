/*
 * Translates the H.264 settings into container options, encoder options and a callback that fills
 * in the codec context, then passes them all to the output's open together with any further
 * streams.
 */
#include "platform/media/H264Output.h"

#include "platform/media/RecordingFragments.h"

namespace corvane {

std::expected<void, MediaWriterError> openH264Output(EncodedOutput& output, const H264OutputSettings& settings,
                                                     const std::vector<EncodedOutput::StreamSettings>& moreStreams)
{
    // The scale becomes the denominator of the encoder's time base, so it must be positive.
    if (settings.timeScale <= 0) return mediaWriterFailure(MediaWriterError::Code::cannotOpenEncoder, AVERROR(EINVAL));
    EncodedOutput::Settings target;
    target.muxerName = settings.muxerName;
    target.codec = AV_CODEC_ID_H264;
    target.file = settings.file;
    // The track gets the same scale as the encoder's time base, so at 600 a tick is 1/600 s in
    // both.
    target.muxerOptions = {{"video_track_timescale", std::to_string(settings.timeScale)}};
    if (settings.fastStart) target.muxerOptions.emplace_back("movflags", "+faststart");
    if (settings.fragmented) {
        const auto fragments = recordingFragmentOptions();
        target.muxerOptions.insert(target.muxerOptions.end(), fragments.begin(), fragments.end());
    }
    target.codecOptions = {{"preset", settings.preset}};
    // Quality and bit rate exclude each other: crf is set only when the callback below sets no bit
    // rate.
    if (settings.bitRate <= 0) target.codecOptions.emplace_back("crf", settings.crf);
    return output.open(target, [&](AVCodecContext& codec) {
        codec.width = settings.width;
        codec.height = settings.height;
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.time_base = AVRational{1, settings.timeScale};
        // Other rates leave the hint unset; the upper bound also keeps the cast to int exact.
        if (settings.frameRate > 0 && settings.frameRate <= 1000)
            codec.framerate = AVRational{int(settings.frameRate), 1};
        codec.colorspace = AVCOL_SPC_SMPTE170M;
        codec.color_primaries = AVCOL_PRI_SMPTE170M;
        codec.color_trc = AVCOL_TRC_SMPTE170M;
        codec.color_range = AVCOL_RANGE_MPEG;
        if (settings.bitRate > 0) codec.bit_rate = settings.bitRate;
    }, moreStreams);
}

} // namespace corvane
