#include "Corvane/scripting/ScriptArguments.h"

namespace corvane {
namespace {

// A NUL ("%00" in a URL) would end the name where the file system reads it: "a.png%00.txt"
// names no file of its own and is refused rather than written as "a.png".
bool isUsableLocalPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(u'\0'));
}

} // namespace

std::optional<QString> textArgument(const ScriptArguments& arguments, const QString& name)
{
    const auto found = arguments.constFind(name);
    if (found == arguments.constEnd() || found->typeId() != QMetaType::QString) return std::nullopt;
    return found->toString();
}

std::optional<QUrl> fileUrlArgument(const ScriptArguments& arguments, const QString& name)
{
    const auto found = arguments.constFind(name);
    if (found == arguments.constEnd()) return std::nullopt;
    if (found->typeId() == QMetaType::QUrl) {
        const QUrl url = found->toUrl();
        if (url.isLocalFile() && isUsableLocalPath(url.toLocalFile())) return url;
        return std::nullopt;
    }
    if (found->typeId() == QMetaType::QString) return localFileUrl(found->toString());
    return std::nullopt;
}

std::optional<QUrl> localFileUrl(const QString& text)
{
    // A plain path first: "/tmp/a#b.png" is a file name, not a URL with a fragment.
    if (text.startsWith(QLatin1Char('/'))) {
        if (!isUsableLocalPath(text)) return std::nullopt;
        return QUrl::fromLocalFile(text);
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (!isUsableLocalPath(path)) return std::nullopt;
    return url;
}

} // namespace corvane
