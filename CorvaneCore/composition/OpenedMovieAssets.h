#pragma once

#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "platform/media/MediaAsset.h"

#include <QUrl>

#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

// The files of one recording opened for their description, and its input metadata read: what the
// compositor's update reads of them, made beforehand on any thread. Immutable once made. The
// package's files are never rewritten under the same name, so a description stays true for as
// long as its URL is used.
class OpenedMovieAssets final : public MovieOpenedAssets {
public:
    using OpenedAsset = std::expected<std::shared_ptr<const MediaAsset>, MediaReadError>;

    // Opens the main video and the comments, each once, and reads the metadata file.
    static std::shared_ptr<const OpenedMovieAssets> open(const MovieContent& content);

    // The file of that URL as it was opened, a failure included; none when it was not opened here.
    const OpenedAsset* asset(const QUrl& url) const;
    // The metadata read from that URL (none: the file gave none); false when another URL, or none,
    // was read.
    bool holdsMetadata(const std::optional<QUrl>& url) const { return metadataRead_ && metadataUrl_ == url; }
    const std::shared_ptr<const Metadata>& metadata() const { return metadata_; }

    // The file at that URL opened now.
    static OpenedAsset openAsset(const QUrl& url);
    // The metadata of the file at that URL, analysed; none without a readable one.
    static std::shared_ptr<const Metadata> readMetadata(const std::optional<QUrl>& url);

private:
    std::vector<std::pair<QUrl, OpenedAsset>> assets_;
    bool metadataRead_ = false;
    std::optional<QUrl> metadataUrl_;
    std::shared_ptr<const Metadata> metadata_;
};

} // namespace corvane
