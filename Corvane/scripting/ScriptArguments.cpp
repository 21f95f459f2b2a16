#include "Corvane/scripting/ScriptArguments.h"

namespace corvane {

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
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url;
        return std::nullopt;
    }
    if (found->typeId() == QMetaType::QString) return localFileUrl(found->toString());
    return std::nullopt;
}

std::optional<QUrl> localFileUrl(const QString& text)
{
    // A plain path first: "/tmp/a#b.png" is a file name, not a URL with a fragment.
    if (text.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return std::nullopt;
    return url;
}

} // namespace corvane
