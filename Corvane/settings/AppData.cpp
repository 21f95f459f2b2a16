#include "Corvane/settings/AppData.h"

#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <QFile>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace corvane {

AppData& AppData::shared()
{
    static AppData* data = new AppData(); // lives until the process ends
    return *data;
}

AppData::AppData() : AppData(fontNames()) {}

AppData::AppData(QStringList fontNames)
{
    setupArrayControllers(fontNames);
}

QList<QStandardItem*> AppData::imageSizesMenuItems() const
{
    QList<QStandardItem*> items;
    for (int row = 0; row < imageSizes_.rowCount(); ++row) items.append(imageSizes_.item(row));
    return items;
}

QList<QStandardItem*> AppData::makeImageSizeMenuItems(const std::vector<ImageSize>& presets)
{
    QList<QStandardItem*> items;
    for (const ImageSize& preset : presets) {
        auto* item = new QStandardItem(preset.name);
        item->setEditable(false);
        if (!preset.children.empty()) item->appendRows(makeImageSizeMenuItems(preset.children));
        items.append(item);
    }
    return items;
}

namespace {

// One face of a monospaced family, as fontconfig lists it.
struct Face {
    QString family;
    QString postScriptName;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int integerOf(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch) return fallback;
    return value;
}

// Every face whose glyphs share one advance. Dual-width faces (CJK monospace, whose wide glyphs
// take two cells) are left out: the text layout does not treat them as fixed pitch, and code set
// in them loses its columns as soon as a wide glyph appears.
std::vector<Face> monospacedFaces(FcConfig* config)
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr), FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(config, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    std::vector<Face> faces;
    if (!fonts) return faces;
    for (int index = 0; index < fonts->nfont; ++index) {
        FcPattern* font = fonts->fonts[index];
        if (integerOf(font, FC_SPACING, FC_PROPORTIONAL) < FC_MONO) continue;
        Face face{stringOf(font, FC_FAMILY), stringOf(font, FC_POSTSCRIPT_NAME),
                  integerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR), integerOf(font, FC_SLANT, FC_SLANT_ROMAN)};
        if (face.family.isEmpty() || face.postScriptName.isEmpty()) continue;
        faces.push_back(std::move(face));
    }
    return faces;
}

// How far a face is from its family's regular face: an upright face before a slanted one, then
// the weight nearest to regular.
std::pair<bool, int> distanceFromRegular(const Face& face)
{
    return {face.slant != FC_SLANT_ROMAN, std::abs(face.weight - FC_WEIGHT_REGULAR)};
}

// Each family once, under the PostScript name of its regular face (of the face nearest to it
// when it has none), in the order the families first appear.
QStringList regularFaceNames(const std::vector<Face>& faces)
{
    std::vector<const Face*> chosen;
    for (const Face& face : faces) {
        auto same = std::ranges::find_if(chosen, [&](const Face* kept) { return kept->family == face.family; });
        if (same == chosen.end()) {
            chosen.push_back(&face);
        } else if (distanceFromRegular(face) < distanceFromRegular(**same)) {
            *same = &face;
        }
    }
    QStringList names;
    for (const Face* face : chosen) {
        if (!names.contains(face->postScriptName)) names.append(face->postScriptName);
    }
    return names;
}

bool plainTextLess(const QString& lhs, const QString& rhs)
{
    const QList<uint> left = lhs.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = rhs.normalized(QString::NormalizationForm_C).toUcs4();
    return std::ranges::lexicographical_compare(left, right);
}

} // namespace

QStringList AppData::fontNames()
{
    static const QStringList names = regularFaceNames(monospacedFaces(nullptr));
    return names;
}

QStringList AppData::fontNames(const QString& fontConfigFile)
{
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), FcConfigDestroy);
    const QByteArray path = QFile::encodeName(fontConfigFile);
    // A pipe named there would block the parser's opening for good.
    if (const auto checked = checkRegularFile(std::filesystem::path(path.toStdString())); !checked) {
        wren::AppLogger::error("cannot read the font configuration " + path.toStdString() + ": " +
                               errorDescription(checked.error()));
        return {};
    }
    if (!config || !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.constData()), FcTrue)
        || !FcConfigBuildFonts(config.get())) {
        wren::AppLogger::error("cannot read the font configuration " + path.toStdString());
        return {};
    }
    return regularFaceNames(monospacedFaces(config.get()));
}

QStringList AppData::sortedInPlainTextOrder(QStringList names)
{
    std::ranges::stable_sort(names, plainTextLess);
    return names;
}

QStringList AppData::sortedByLowerCase(QStringList names)
{
    std::ranges::stable_sort(names, [](const QString& lhs, const QString& rhs) { return plainTextLess(lhs.toLower(), rhs.toLower()); });
    return names;
}

void AppData::setupArrayControllers(const QStringList& fontNames)
{
    fontNames_.setStringList(sortedInPlainTextOrder(fontNames));

    QStringList languageNames;
    for (const SyntaxLanguage& language : SyntaxHighlighting::shared().languages()) languageNames.append(language.displayName);
    languages_.setStringList(sortedByLowerCase(languageNames));

    QStringList themeNames;
    for (const std::string& name : BuiltInThemes::names()) themeNames.append(QString::fromStdString(name));
    themes_.setStringList(sortedInPlainTextOrder(themeNames));

    imageSizes_.clear();
    for (QStandardItem* item : makeImageSizeMenuItems(ImageSize::builtIns())) imageSizes_.appendRow(item);
}

} // namespace corvane
