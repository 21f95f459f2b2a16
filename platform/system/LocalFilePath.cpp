#include "platform/system/LocalFilePath.h"

namespace corvane {

std::filesystem::path localFilePath(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return std::filesystem::path(QByteArray::fromPercentEncoding(encoded).toStdString());
}

} // namespace corvane
