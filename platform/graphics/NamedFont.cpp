#include "platform/graphics/NamedFont.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>

namespace corvane {
namespace {

// What a PostScript name tells of its face.
struct PostScriptFace {
    QString family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// fontconfig compares PostScript names without case or blanks, so that "DejaVu Sans Condensed"
// would find the face "DejaVuSansCondensed": only a name equal to the face's own is taken.
bool hasPostScriptName(FcPattern* font, const QByteArray& name)
{
    FcChar8* own = nullptr;
    return FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &own) == FcResultMatch && own
           && name == reinterpret_cast<const char*>(own);
}

// A face may belong to several families ("DejaVu Sans" and "DejaVu Sans Condensed"); the last
// is the most particular, and only a family that Qt lists can be asked for.
QString knownFamily(FcPattern* font)
{
    QString known;
    FcChar8* family = nullptr;
    for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &family) == FcResultMatch; ++index) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (known.isEmpty() || QFontDatabase::hasFamily(name)) known = name;
    }
    return known;
}

std::optional<PostScriptFace> installedFace(const QString& postScriptName)
{
    const QByteArray name = postScriptName.toUtf8();
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.constData()));
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    for (int index = 0; fonts && index < fonts->nfont; ++index) {
        FcPattern* font = fonts->fonts[index];
        if (!hasPostScriptName(font, name)) continue;
        PostScriptFace face{knownFamily(font)};
        if (face.family.isEmpty()) continue;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
        return face;
    }
    return std::nullopt;
}

// Text is styled span by span: each name is looked up once.
std::optional<PostScriptFace> cachedFace(const QString& name)
{
    static std::mutex mutex;
    static QHash<QString, std::optional<PostScriptFace>> faces;
    std::lock_guard lock(mutex);
    if (const auto found = faces.constFind(name); found != faces.constEnd()) return *found;
    return *faces.insert(name, installedFace(name));
}

} // namespace

QFont namedFont(const QString& name)
{
    // A family keeps its meaning, even where a face's PostScript name is spelt the same.
    const auto face = name.isEmpty() || QFontDatabase::hasFamily(name) ? std::nullopt : cachedFace(name);
    if (!face) return QFont(name);
    QFont font(face->family);
    font.setWeight(static_cast<QFont::Weight>(FcWeightToOpenType(face->weight)));
    font.setItalic(face->slant != FC_SLANT_ROMAN);
    return font;
}

} // namespace corvane
