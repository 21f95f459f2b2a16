/*
 * Maps stored names to the English words shown for them, through one constant hash and one lookup
 * that falls back to the key itself. localized() asks here only after translate() has handed a key
 * back unchanged, so a translation takes precedence over this table.
 */
#include "Corvane/services/EnglishStrings.h"

#include <QHash>
#include <QLatin1String>

namespace corvane {
namespace {

// Built on the first call and shared from then on; C++ guards the initialisation of a local
// static, and nothing changes the hash afterwards, so lookups need no lock.
const QHash<QString, QString>& englishTexts()
{
    // Keys match exactly, case included: "topLeft" gives "Top Left", while "topleft" would come
    // back as it is. A key has one text for all its uses, so "color" reads the same for pictures
    // and subtitles. An entry here also wins over the fallback of localizedOr, which is used only
    // when the key comes back unchanged.
    static const QHash<QString, QString> texts{
        // Positions on the frame.
        {QStringLiteral("topLeft"), QStringLiteral("Top Left")},
        {QStringLiteral("topCenter"), QStringLiteral("Top Center")},
        {QStringLiteral("topRight"), QStringLiteral("Top Right")},
        {QStringLiteral("bottomLeft"), QStringLiteral("Bottom Left")},
        {QStringLiteral("bottomCenter"), QStringLiteral("Bottom Center")},
        {QStringLiteral("bottomRight"), QStringLiteral("Bottom Right")},
        {QStringLiteral("middleLeft"), QStringLiteral("Middle Left")},
        {QStringLiteral("middleCenter"), QStringLiteral("Middle Center")},
        {QStringLiteral("middleRight"), QStringLiteral("Middle Right")},
        // Backgrounds, of the picture and of subtitles.
        {QStringLiteral("color"), QStringLiteral("Color")},
        {QStringLiteral("gradient"), QStringLiteral("Gradient")},
        {QStringLiteral("image"), QStringLiteral("Image")},
        {QStringLiteral("dynamic"), QStringLiteral("Dynamic")},
        {QStringLiteral("simplewaves"), QStringLiteral("Simple Waves")},
        {QStringLiteral("colorsbands"), QStringLiteral("Color Bands")},
        {QStringLiteral("custom"), QStringLiteral("Custom")},
        {QStringLiteral("none"), QStringLiteral("None")},
        {QStringLiteral("blur"), QStringLiteral("Blur")},
        // Key-cap themes.
        {QStringLiteral("keytheme_gray"), QStringLiteral("Gray")},
        {QStringLiteral("keytheme_dark"), QStringLiteral("Dark")},
        {QStringLiteral("keytheme_symbolgray"), QStringLiteral("Symbols on Gray")},
        {QStringLiteral("keytheme_symboldark"), QStringLiteral("Symbols on Dark")},
        // Shapes of the camera bubble.
        {QStringLiteral("circle"), QStringLiteral("Circle")},
        {QStringLiteral("square"), QStringLiteral("Square")},
        {QStringLiteral("rectangle"), QStringLiteral("Rectangle")},
        // Timed effects of the movie and of the camera bubble.
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},
        {QStringLiteral("move"), QStringLiteral("Move")},
        {QStringLiteral("followmouse"), QStringLiteral("Follow Mouse")},
        {QStringLiteral("focus"), QStringLiteral("Focus")},
        {QStringLiteral("appear"), QStringLiteral("Appear")},
        {QStringLiteral("disappear"), QStringLiteral("Disappear")},
        {QStringLiteral("hide"), QStringLiteral("Hide")},
        {QStringLiteral("fullscreen"), QStringLiteral("Full Screen")},
    };
    return texts;
}

} // namespace

QString englishText(const char* key)
{
    // Decoded as UTF-8 because localized(const QString&) passes its key on in that form.
    const QString name = QString::fromUtf8(key);
    return englishTexts().value(name, name);
}

} // namespace corvane
