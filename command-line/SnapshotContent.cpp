#include "command-line/SnapshotContent.h"

#include "command-line/ArgumentUrl.h"
#include "command-line/StandardError.h"
#include "CorvaneCore/imaging/PictureDecoding.h"
#include "platform/system/TextDecoding.h"
#include "platform/system/UrlReader.h"
#include "platform/system/X11Clipboard.h"

#include <QFileInfo>

namespace corvane {
namespace {

bool isUtf8TextType(const std::string& type)
{
    const QString name = QString::fromStdString(type).toLower().remove(' ');
    return name == u"utf8_string" || name == u"text/plain;charset=utf-8" || name == u"text/plain";
}

bool isImageType(const std::string& type)
{
    return type.starts_with("image/");
}

// The content of one clipboard type, when it is text or an image that can be read.
std::optional<SnapshotContent> contentOfType(X11Clipboard& clipboard, const std::string& type)
{
    const bool text = isUtf8TextType(type);
    if (!text && !isImageType(type)) return std::nullopt;
    const auto bytes = clipboard.data(type);
    if (!bytes) return std::nullopt;
    if (text) {
        if (auto decoded = decodeText(*bytes)) return SnapshotContent(std::move(*decoded));
        return std::nullopt;
    }
    if (auto image = pictureOfBytes(*bytes)) return SnapshotContent(std::move(*image));
    return std::nullopt;
}

// The content of a file's bytes: an image, else text (8-bit text read as Latin-1); none for other
// bytes, such as a program or an image cut short.
std::optional<SnapshotContent> contentOfBytes(const QByteArray& bytes)
{
    if (auto image = pictureOfBytes(bytes)) return SnapshotContent(std::move(*image));
    if (auto text = decodeTextOrLatin1(bytes)) return SnapshotContent(std::move(*text));
    return std::nullopt;
}

} // namespace

std::optional<SnapshotContent> clipboardContent()
{
    auto clipboard = X11Clipboard::open();
    if (!clipboard) return std::nullopt;
    for (const auto& type : clipboard->types()) {
        if (auto content = contentOfType(*clipboard, type)) return content;
    }
    return std::nullopt;
}

std::expected<SnapshotContent, CommandExit> argumentContent(const std::string& argument)
{
    const auto url = argumentUrl(argument);
    // Only an argument that names nothing to read, or a folder, is code of its own.
    if (!url || !isReadableUrl(*url) || (url->isLocalFile() && QFileInfo(url->path(QUrl::FullyDecoded)).isDir()))
        return SnapshotContent(QString::fromStdString(argument));
    const auto bytes = readUrl(*url);
    if (!bytes) {
        if (url->isLocalFile()) return std::unexpected(stopAfterMessage("Cannot read content."));
        // Rendering the address itself would hide the failure.
        return std::unexpected(
            stopAfterMessage("Cannot read " + url->toDisplayString().toStdString() + ". " + errorDescription(bytes.error())));
    }
    if (auto content = contentOfBytes(*bytes)) return std::move(*content);
    return std::unexpected(stopAfterMessage("Cannot read content."));
}

bool isEmptyContent(const SnapshotContent& content)
{
    const auto* text = std::get_if<QString>(&content);
    return text && text->isEmpty();
}

} // namespace corvane
