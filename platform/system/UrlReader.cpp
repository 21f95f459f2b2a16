#include "platform/system/UrlReader.h"

#include "platform/system/LibraryModule.h"
#include "platform/system/NetworkResourceReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

UrlReadError fileError(int error)
{
    return error == ENOENT || error == ENOTDIR ? UrlReadError::notFound : UrlReadError::unreadable;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor()
    {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

std::expected<QByteArray, UrlReadError> readLocalFile(const QString& path, qint64 maximumBytes)
{
    // A NUL would cut the path short and name another file.
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0'))) return std::unexpected(UrlReadError::notFound);
    const QByteArray encodedPath = path.toLocal8Bit();

    // Opening a device can have effects of its own, so anything but a regular file is refused
    // before it is opened. O_NONBLOCK keeps a pipe swapped in meanwhile from blocking the open,
    // and the second check on the open descriptor refuses it.
    struct stat status {};
    if (::stat(encodedPath.constData(), &status) != 0) return std::unexpected(fileError(errno));
    if (!S_ISREG(status.st_mode)) return std::unexpected(UrlReadError::unreadable);
    const FileDescriptor file(::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(fileError(errno));
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::unexpected(UrlReadError::unreadable);
    if (status.st_size > maximumBytes) return std::unexpected(UrlReadError::tooLarge);

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::unexpected(UrlReadError::unreadable);
        if (count == 0) return bytes;
        // The file may have grown since it was measured.
        if (bytes.size() + count > maximumBytes) return std::unexpected(UrlReadError::tooLarge);
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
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
