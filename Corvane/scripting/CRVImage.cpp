/*
 * Codes a picture as the URL of a file and back. Writing saves the image to a temporary file and
 * stores that file's URL; reading first turns the URL text into a local file, then the file into a
 * picture. A failure in the first step is an error that ends the read, while one in the second
 * stays in the result as a null image with its reason. Pictures loaded ahead are looked up by the
 * URL that the first step gives.
 */
#include "Corvane/scripting/CRVImage.h"

#include "Corvane/controls/PictureFile.h"
#include "Corvane/scripting/ScriptArguments.h"
#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/scripting/StringCoding.h"

namespace corvane {
namespace {

// The text of a URL as it codes itself: "relative", resolved against "base" when present.
std::expected<QString, SettingsStringError> readImageUrlText(const StringDecoderImpl& decoder)
{
    const auto fields = decoder.container();
    // A missing key becomes an empty text, so both cases fail the check below with the same error,
    // its path ending in "relative".
    const QString relative = fields.decode<QString>(QStringLiteral("relative")).value_or(QString());
    if (relative.isEmpty() || !QUrl(relative).isValid()) {
        const auto path = appending(decoder.codingPath(), CodingKey{QStringLiteral("relative"), std::nullopt});
        return std::unexpected(
            SettingsStringError{SettingsStringError::Code::unreadableValue, stringDecodingError(path)});
    }
    if (!fields.contains(QStringLiteral("base"))) return relative;
    const auto base = readImageUrlText(fields.superDecoder(QStringLiteral("base")));
    if (!base) return base;
    return QUrl(*base).resolved(QUrl(relative)).toString(QUrl::FullyEncoded);
}

} // namespace

std::string unusablePictureText(const QUrl& file, ImageWellError error)
{
    std::string text =
        "The picture \"" + file.toLocalFile().toStdString() + "\" cannot be used: " + errorDescription(error);
    if (const auto reason = errorFailureReason(error)) text += " " + *reason;
    return text;
}

void CRVImage::encode(StringEncoderImpl& encoder) const
{
    const auto file = ScriptImageFiles::saveImageToTempFile(image);
    if (!file) return;
    // A file URL has no base, so only "relative" is written.
    encoder.container().encode(file->toString(QUrl::FullyEncoded), QStringLiteral("relative"));
}

std::expected<QUrl, SettingsStringError> CRVImage::decodeFile(const StringDecoderImpl& decoder)
{
    const auto text = readImageUrlText(decoder);
    if (!text) return std::unexpected(text.error());
    // The rule of the update command's background picture: a file URL or an absolute path.
    const auto file = localFileUrl(*text);
    if (!file) return std::unexpected(SettingsStringError{SettingsStringError::Code::notLocalPicture, std::nullopt});
    return *file;
}

CRVImage CRVImage::load(const QUrl& file)
{
    auto image = readPictureFile(file);
    if (image) return CRVImage{std::move(*image), std::nullopt};
    return CRVImage{QImage(), unusablePictureText(file, image.error())};
}

std::expected<CRVImage, SettingsStringError> CRVImage::decode(StringDecoderImpl& decoder)
{
    const auto file = decodeFile(decoder);
    if (!file) return std::unexpected(file.error());
    return load(*file);
}

CRVImage loadedPicture(const LoadedPictures& loaded, const QUrl& file)
{
    // An entry with a null image counts as found, so its reason is passed on and the file is not
    // tried again.
    const auto found = loaded.constFind(file);
    return found != loaded.constEnd() ? *found : CRVImage::load(file);
}

} // namespace corvane
