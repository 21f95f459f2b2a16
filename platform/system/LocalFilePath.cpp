#include "platform/system/LocalFilePath.h"

namespace corvane {

std::filesystem::path localFilePath(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    // A NUL ("%00") would end the name early where the file system reads it: no file is named.
    if (bytes.contains('\0')) return {};
    return std::filesystem::path(bytes.toStdString());
}

} // namespace corvane
