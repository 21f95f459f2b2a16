#pragma once

#include "Corvane/scripting/SettingsStringError.h"
#include "Corvane/scripting/StringCodable.h"

#include <QImage>

#include <expected>

namespace corvane {

// A picture of the scripted settings in the settings string: the URL of a file holding it, coded as
// URLs code themselves, its text under the sub-key "relative" and a base URL, when there is one,
// under "base" (logoImage.relative=file:///...). Only local files are read: an address of another
// kind (http, data, ftp...) would have the GUI thread wait on a network or take what is no file.
struct CRVImage {
    QImage image; // null writes nothing, so that its key is missing; read, null when no picture loads

    void encode(StringEncoderImpl& encoder) const;
    // Fails when no URL can be made (no "relative" text) or the URL is no local file; a file that
    // holds no picture reads as a null picture.
    static std::expected<CRVImage, SettingsStringError> decode(StringDecoderImpl& decoder);
};

} // namespace corvane
