// Feeds arbitrary bytes to the reader of a document's "content.data", which a package copied from
// anywhere may hold. A record that reads is drawn, written again and must read back the same.
#include "Corvane/documents/ContentData.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

namespace {

bool sameMovies(const std::optional<corvane::MovieContent>& a, const std::optional<corvane::MovieContent>& b)
{
    if (!a || !b) return !a && !b;
    return a->mainVideoAssetUrl == b->mainVideoAssetUrl && a->audioCommentAssetUrl == b->audioCommentAssetUrl
        && a->videoCommentAssetUrl == b->videoCommentAssetUrl && a->metadataUrl == b->metadataUrl;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // Pictures that claim to be huge are refused early; the image decoders are not what is tested.
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = corvane::ContentData::fromArchive(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!read) return 0;
    if (read->hasChanges) std::abort();
    (void)read->content();
    const auto bytes = read->archive();
    if (!bytes) return 0; // a URL that could not be written back
    const auto again = corvane::ContentData::fromArchive(*bytes);
    if (!again || again->contentType != read->contentType || again->text != read->text
        || !sameMovies(again->movieContent, read->movieContent))
        std::abort();
    return 0;
}
