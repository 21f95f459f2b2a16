#include "Corvane/documents/ContentData.h"

namespace corvane {

// "content.data" is not written or read yet: every archive is refused.
std::expected<ContentData, CorvaneDocumentError> ContentData::fromArchive(QByteArrayView)
{
    return std::unexpected(CorvaneDocumentError::malformedDocument);
}

std::optional<QByteArray> ContentData::archive() const
{
    return std::nullopt;
}

} // namespace corvane
