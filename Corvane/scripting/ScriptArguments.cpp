#include "Corvane/scripting/ScriptArguments.h"

namespace corvane {
namespace {

// A NUL ("%00" in a URL) would end the name where the file system reads it: "a.png%00.txt"
// names no file of its own and is refused rather than written as "a.png".
std::expected<QUrl, LocalFileError> usableLocalPath(const QString& path, const QUrl& url)
{
    if (!path.startsWith(QLatin1Char('/'))) return std::unexpected(LocalFileError::notLocal);
    if (path.contains(QChar(u'\0'))) return std::unexpected(LocalFileError::holdsNul);
    return url;
}

template <typename T, typename E>
std::optional<T> valueOrNone(const std::expected<T, E>& result)
{
    return result ? std::optional<T>(*result) : std::nullopt;
}

} // namespace

std::optional<QString> textArgument(const ScriptArguments& arguments, const QString& name)
{
    const auto found = arguments.constFind(name);
    if (found == arguments.constEnd() || found->typeId() != QMetaType::QString) return std::nullopt;
    return found->toString();
}

std::expected<QUrl, LocalFileError> fileArgument(const ScriptArguments& arguments, const QString& name)
{
    const auto found = arguments.constFind(name);
    if (found == arguments.constEnd()) return std::unexpected(LocalFileError::missing);
    if (found->typeId() == QMetaType::QUrl) {
        const QUrl url = found->toUrl();
        if (!url.isLocalFile()) return std::unexpected(LocalFileError::notLocal);
        return usableLocalPath(url.toLocalFile(), url);
    }
    if (found->typeId() == QMetaType::QString) return localFile(found->toString());
    return std::unexpected(LocalFileError::notText);
}

std::expected<QUrl, LocalFileError> localFile(const QString& text)
{
    // A plain path first: "/tmp/a#b.png" is a file name, not a URL with a fragment.
    if (text.startsWith(QLatin1Char('/'))) return usableLocalPath(text, QUrl::fromLocalFile(text));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return std::unexpected(LocalFileError::notLocal);
    return usableLocalPath(url.toLocalFile(), url);
}

std::optional<QUrl> localFileUrl(const QString& text) { return valueOrNone(localFile(text)); }

} // namespace corvane
