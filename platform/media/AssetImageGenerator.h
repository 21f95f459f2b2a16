#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/VideoFrameReader.h"

#include <QImage>

#include <expected>
#include <memory>

namespace corvane {

// The frames of an asset's first video track as images, each exactly the frame shown at the
// time asked (see VideoFrameReader); thumbnails and frame-by-frame renderings use it.
class AssetImageGenerator {
public:
    static std::expected<std::unique_ptr<AssetImageGenerator>, MediaReadError> make(const MediaAsset& asset);

    // Premultiplied RGBA, top row first.
    std::expected<QImage, MediaReadError> image(RationalTime time);

private:
    explicit AssetImageGenerator(std::unique_ptr<VideoFrameReader> reader) : reader_(std::move(reader)) {}

    std::unique_ptr<VideoFrameReader> reader_;
};

} // namespace corvane
