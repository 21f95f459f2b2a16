#pragma once

#include "Corvane/documents/ContentType.h"
#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/documents/DocumentImage.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>

namespace corvane {

// The content of one document: a code text, a still image or a recording, and whether it differs
// from what the package's "content.data" holds. A value: the document hands copies of it to the
// threads that save and render it.
//
// Writers keep one rule: after a change only the field that contentType names is set. A record
// read from an archive holds whatever the archive yields.
struct ContentData {
    bool hasChanges = false;
    ContentType contentType = ContentType::none;
    std::optional<QString> text;
    std::shared_ptr<const DocumentImage> image; // none when absent
    std::optional<MovieContent> movieContent;   // URLs as stored: bare names inside "Assets"

    // Back to a new record: no content, no changes.
    void reset();

    // By contentType: the text, the decoded picture or the movie. Nothing (std::monostate) for
    // none, when the field it names is absent, or when the picture does not decode.
    SnapshotContent content() const;

    // On a video record: the movie's comment URL takes the value (none clears it) and the record
    // has changes, also when it holds no movie. Any other record is left as it is.
    void setAudioCommentUrl(const std::optional<QUrl>& url);
    void setVideoCommentUrl(const std::optional<QUrl>& url);

    // "content.data": a keyed archive of one record in a binary property list. Reading fails with
    // malformedDocument on bytes that are not such an archive, a root of another class, or a value
    // of another type than its key allows; a read record has no changes.
    // A picture that does not decode whole (cut short, say) is left out, and logged.
    static std::expected<ContentData, CorvaneDocumentError> fromArchive(QByteArrayView bytes);
    // Whether the bytes read as a record, as fromArchive would take them, and the record's type; no
    // picture is decoded.
    static std::expected<ContentType, CorvaneDocumentError> checkArchive(QByteArrayView bytes);
    // None when the archive cannot be made.
    std::optional<QByteArray> archive() const;
};

} // namespace corvane
