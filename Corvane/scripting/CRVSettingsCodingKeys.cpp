/*
 * Keeps one table that ties settings keys to their texts and two flags, and looks up the text of a
 * key in it. The lookup goes through the table function and uses the key's number as the row
 * index, so the order of the rows carries meaning as well as their contents. The table is built on
 * first use and shared by later calls.
 */
#include "Corvane/scripting/CRVSettings.h"

namespace corvane {

// Hands out a reference to a function-local static, not a copy. The first call builds the table,
// once even when several threads arrive together, and the reference stays good until static
// objects are destroyed at program exit.
const std::array<CRVSettings::CodingKey, CRVSettings::codingKeyCount>& CRVSettings::codingKeys()
{
    using enum CodingKeys;
    // Rows must stand in the numeric order of CodingKeys, since text() indexes without searching.
    // textFontName is row 5 counting from 0, so its enumerator has to be 5; a row put in the
    // middle without the same change to the enum would shift the texts after it. Fewer rows than
    // codingKeyCount still compile and leave default rows at the end.
    static const std::array<CodingKey, codingKeyCount> keys{{
        {drawBackground, "drawBackground", true, true},
        {drawWindow, "drawWindow", true, true},
        {drawLogo, "drawLogo", true, true},
        {imageSize, "imageSize", true, true},
        {textContentPadding, "textContentPadding", true, true},
        {textFontName, "textFontName", true, true},
        {textFontSize, "textFontSize", true, true},
        {textThemeName, "textThemeName", true, true},
        {textLanguageName, "textLanguageName", true, true},
        {imageContentPadding, "imageContentPadding", true, true},
        {imageDrawShadow, "imageDrawShadow", true, true},
        {imageShadowColor, "imageShadowColor", true, true},
        {imageShadowSize, "imageShadowSize", true, true},
        {imageShadowAngle, "imageShadowAngle", true, true},
        {imageShadowBlur, "imageShadowBlur", true, true},
        {imageCornerRadius, "imageCornerRadius", true, true},
        {imageBorderWidth, "imageBorderWidth", true, true},
        {imageBorderColor, "imageBorderColor", true, true},
        {imageRotation, "imageRotation", true, true},
        {imageApplyPerspective, "imageApplyPerspective", true, true},
        {imagePerspectivePoint, "imagePerspectivePoint", true, true},
        {logoPadding, "logoPadding", true, true},
        {logoPosition, "logoPosition", true, true},
        {logoImage, "logoImage", true, true}, // written only when there is a logo picture
        {logoScale, "logoScale", true, true},
        {backgroundType, "backgroundType", true, true},
        {backgroundCornerRadius, "backgroundCornerRadius", true, true},
        {backgroundBorderColor, "backgroundBorderColor", true, true},
        {backgroundBorderWidth, "backgroundBorderWidth", true, true},
        {backgroundColor, "backgroundColor", true, true},
        {backgroundImage, "backgroundImage", true, true}, // written only when there is a picture
        {backgroundGradientSettings, "backgroundGradientSettings", true, true},
        // Fields of the background gradient that a string may set one at a time.
        {backgroundGradientSettingsAngle, "backgroundGradientSettingsAngle", false, true},
        {backgroundGradientSettingsType, "backgroundGradientSettingsType", false, true},
        {windowColor, "windowColor", true, true},
        {windowDrawButtons, "windowDrawButtons", true, true},
        {windowUsesThemeColor, "windowUsesThemeColor", true, true},
        {drawOverlay, "drawOverlay", false, false},
        {overlayImage, "overlayImage", false, false},
        {overlayShapes, "overlayShapes", false, false},
        {overlayBackColor, "overlayBackColor", false, false},
        {overlayFirstInnerShapeCornerRadius, "overlayFirstInnerShapeCornerRadius", false, false},
    }};
    return keys;
}

// operator[] checks no range, so the key must be an enumerator whose value is below
// codingKeyCount. The view may be kept, because the table lives on.
std::string_view CRVSettings::text(CodingKeys key) { return codingKeys()[static_cast<std::size_t>(key)].text; }

} // namespace corvane
