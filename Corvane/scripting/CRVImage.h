#pragma once

#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/scripting/SettingsStringError.h"
#include "Corvane/scripting/StringCodable.h"

#include <QHash>
#include <QImage>
#include <QUrl>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

enum class ImageWellError;

// A picture of the scripted settings in the settings string: the URL of a file holding it, coded as
// URLs code themselves, its text under the sub-key "relative" and a base URL, when there is one,
// under "base" (logoImage.relative=file:///...). Only local files are read: an address of another
// kind (http, data, ftp...) would have the GUI thread wait on a network or take what is no file.
struct CRVImage {
    QImage image; // null writes nothing, so that its key is missing; read, null when no picture loads
    std::optional<std::string> unusable; // read: why the file named gave no picture

    void encode(StringEncoderImpl& encoder) const;
    // Fails when no URL can be made (no "relative" text) or the URL is no local file; a file that
    // gives no picture (missing, no regular file, no picture, too large) reads as a null picture,
    // with the reason.
    static std::expected<CRVImage, SettingsStringError> decode(StringDecoderImpl& decoder);
    // The two halves of decode: the local file that the URL names, and the picture of a file (or
    // a null one with the reason), which reads and decodes the file and may run on any thread.
    static std::expected<QUrl, SettingsStringError> decodeFile(const StringDecoderImpl& decoder);
    static CRVImage load(const QUrl& file);
};

// Pictures read ahead by their files, elsewhere than on the GUI thread: a large one takes long.
using LoadedPictures = QHash<QUrl, CRVImage>;
// The picture of the file as read ahead, else read now.
CRVImage loadedPicture(const LoadedPictures& loaded, const QUrl& file);

// What a script is told of a picture file that gives no picture: the file and the reason.
std::string unusablePictureText(const QUrl& file, ImageWellError error);

} // namespace corvane
