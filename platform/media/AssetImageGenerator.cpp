/*
 * Turns frames of an asset's first video track into independent images: make finds the track and
 * builds a reader on it, passing on whichever error comes first, and image asks that reader for an
 * RGBA frame and copies its pixels.
 */
#include "platform/media/AssetImageGenerator.h"

namespace corvane {

std::expected<std::unique_ptr<AssetImageGenerator>, MediaReadError> AssetImageGenerator::make(const MediaAsset& asset)
{
    auto track = asset.firstTrack(MediaType::video);
    if (!track) return std::unexpected(track.error());
    auto reader = VideoFrameReader::make(asset, *track);
    if (!reader) return std::unexpected(reader.error());
    // The constructor is private, out of std::make_unique's reach.
    return std::unique_ptr<AssetImageGenerator>(new AssetImageGenerator(std::move(*reader)));
}

std::expected<QImage, MediaReadError> AssetImageGenerator::image(RationalTime time)
{
    auto frame = reader_->frame(time, VideoOutputSettings{AV_PIX_FMT_RGBA});
    if (!frame) return std::unexpected(frame.error());
    // Rows may be padded, so the image below takes the frame's linesize rather than four times the
    // width.
    const AVFrame& pixels = *frame->frame;
    // The image shares the frame's pixels only while it is copied: the copy owns its own.
    const QImage view(pixels.data[0], pixels.width, pixels.height, pixels.linesize[0],
                      QImage::Format_RGBA8888_Premultiplied);
    return view.copy();
}

} // namespace corvane
