#include "platform/system/UrlReader.h"

#include "platform/system/LibraryModule.h"
#include "platform/system/NetworkResourceReader.h"
#include "platform/system/RegularFile.h"

#include <utility>

namespace corvane {
namespace {

bool isLocalFileUrl(const QUrl& url)
{
    return url.scheme() == u"file" && (url.host().isEmpty() || url.host() == u"localhost");
}

bool isNetworkUrl(const QUrl& url)
{
    return (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// ---- file: ----

UrlReadError urlError(RegularFileError error)
{
    switch (error) {
    case RegularFileError::notFound: return UrlReadError::notFound;
    case RegularFileError::tooLarge: return UrlReadError::tooLarge;
    case RegularFileError::notRegularFile:
    case RegularFileError::unreadable: return UrlReadError::unreadable;
    }
    return UrlReadError::unreadable;
}

std::expected<QByteArray, UrlReadError> readLocalFile(const QString& path, qint64 maximumBytes)
{
    // A NUL would cut the path short and name another file.
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0'))) return std::unexpected(UrlReadError::notFound);
    auto bytes = readRegularFile(std::filesystem::path(path.toStdString()), maximumBytes);
    if (!bytes) return std::unexpected(urlError(bytes.error()));
    return std::move(*bytes);
}

} // namespace

bool isReadableUrl(const QUrl& url)
{
    return url.isValid() && (isLocalFileUrl(url) || isNetworkUrl(url));
}

std::expected<QByteArray, UrlReadError> readUrl(const QUrl& url, const UrlReadOptions& options)
{
    if (!isReadableUrl(url)) return std::unexpected(UrlReadError::unsupportedScheme);
    if (isLocalFileUrl(url)) return readLocalFile(url.path(QUrl::FullyDecoded), options.maximumBytes);
    // Web addresses are rare (only corv's own arguments): the library that reads them, with the TLS
    // and protocol libraries it brings, is a module opened by the first of them.
    static const auto entry = libraryModuleEntry(besideProgramLibraries(networkModuleFileName), networkModuleEntryName);
    if (!entry) return std::unexpected(UrlReadError::networkUnavailable);
    return reinterpret_cast<NetworkModuleEntry>(*entry)()(url, options);
}

} // namespace corvane
