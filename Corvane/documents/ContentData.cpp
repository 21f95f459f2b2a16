/*
 * Selects a record's content by its type and changes a movie's comment URLs. Absent fields and
 * pictures that do not decode yield empty content instead of an error.
 */
#include "Corvane/documents/ContentData.h"

namespace corvane {

void ContentData::reset()
{
    *this = ContentData{};
}

SnapshotContent ContentData::content() const
{
    switch (contentType) {
    case ContentType::none: return std::monostate{};
    case ContentType::text:
        // The type alone proves nothing: a record read from an archive may name text and hold
        // none.
        if (text) return *text;
        return std::monostate{};
    case ContentType::image:
        if (image) {
            QImage picture = image->image();
            if (!picture.isNull()) return picture;
        }
        return std::monostate{};
    case ContentType::video:
        if (movieContent) return *movieContent;
        return std::monostate{};
    }
    // Reached only for a value outside the enumerators.
    return std::monostate{};
}

void ContentData::setAudioCommentUrl(const std::optional<QUrl>& url)
{
    if (contentType != ContentType::video) return;
    if (movieContent) movieContent->audioCommentAssetUrl = url;
    hasChanges = true;
}

void ContentData::setVideoCommentUrl(const std::optional<QUrl>& url)
{
    if (contentType != ContentType::video) return;
    if (movieContent) movieContent->videoCommentAssetUrl = url;
    hasChanges = true;
}

} // namespace corvane
