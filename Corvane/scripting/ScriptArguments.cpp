#include "Corvane/scripting/ScriptArguments.h"

#include <QDir>
#include <QUrl>

namespace corvane {
namespace {

// An absolute local path, from a path or a file URL.
std::optional<QString> exportLocalFilePath(const QString& text)
{
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
        // A file on another host would be taken for a local path.
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
        const QString path = url.path(QUrl::FullyDecoded);
        if (!QDir::isAbsolutePath(path) || path.endsWith(u'/')) return std::nullopt;
        return QDir::cleanPath(path);
    }
    if (!QDir::isAbsolutePath(text) || text.endsWith(u'/')) return std::nullopt;
    return QDir::cleanPath(text);
}

} // namespace

std::optional<QString> textArgument(const QVariantMap& arguments, const QString& key)
{
    const auto found = arguments.constFind(key);
    if (found == arguments.constEnd() || found->metaType() != QMetaType::fromType<QString>()) return std::nullopt;
    return found->toString();
}

SnapRequest snapRequestFrom(const QVariantMap& arguments)
{
    SnapRequest request{.screenName = textArgument(arguments, QStringLiteral("ScreenName")),
                        .windowId = textArgument(arguments, QStringLiteral("WindowId")),
                        .windowName = textArgument(arguments, QStringLiteral("WindowName")),
                        .processName = textArgument(arguments, QStringLiteral("ProcessName")),
                        .text = std::nullopt};
    // "Text" counts whatever its kind; only text is kept as it is, so that no value of the bus's
    // own types goes further.
    if (arguments.contains(QStringLiteral("Text"))) {
        const auto text = textArgument(arguments, QStringLiteral("Text"));
        request.text = text ? QVariant(*text) : QVariant();
    }
    return request;
}

SettingsUpdateRequest settingsUpdateRequestFrom(const QVariantMap& arguments)
{
    return {.themeName = textArgument(arguments, QStringLiteral("ThemeName")),
            .languageName = textArgument(arguments, QStringLiteral("LanguageName")),
            .gradientName = textArgument(arguments, QStringLiteral("GradientName")),
            .backgroundImageUrl = textArgument(arguments, QStringLiteral("BackgroundImageURL")),
            .settings = textArgument(arguments, QStringLiteral("Settings"))};
}

std::optional<SnapshotExportRequest> exportRequestFrom(const QVariantMap& arguments)
{
    const auto file = textArgument(arguments, QStringLiteral("File"));
    if (!file) return std::nullopt;
    const auto path = exportLocalFilePath(*file);
    if (!path) return std::nullopt;
    return SnapshotExportRequest{.filePath = *path,
                                 .fileType = textArgument(arguments, QStringLiteral("FileType")).value_or(QString())};
}

} // namespace corvane
