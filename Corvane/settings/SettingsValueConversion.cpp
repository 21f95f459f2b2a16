/*
 * Converts between the values the settings object holds and those the core stores: pictures,
 * effects and annotations, with two numeric guards for times and list indices. The list functions
 * turn values into shared objects and back, dropping null entries on the way to values. One
 * overload for effects reuses values made earlier, so that a long list with few changes is not
 * converted in full.
 */
#include "Corvane/settings/SettingsValueConversion.h"

#include <cmath>
#include <unordered_map>

namespace corvane {

bool fitsInt64(double wholeNumber)
{
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    // The bounds are uneven on purpose: -2^63 is itself a 64-bit integer, while 2^63 is one too
    // many.
    return std::isfinite(wholeNumber) && wholeNumber >= -limit && wholeNumber < limit;
}

std::size_t validIndex(qint64 index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size ? static_cast<std::size_t>(index) : 0;
}

std::optional<Image> modelImage(const QImage& picture)
{
    if (picture.isNull()) return std::nullopt;
    return Image(picture);
}

QImage settingsImage(const std::optional<Image>& image)
{
    return image && image->hasPicture() ? *image->picture : QImage();
}

EffectSettingsList effectSettingsList(const std::vector<EffectAttributes>& effects)
{
    EffectSettingsList list;
    list.reserve(static_cast<qsizetype>(effects.size()));
    for (const EffectAttributes& attributes : effects) {
        auto effect = std::make_shared<EffectSettings>();
        effect->update(attributes);
        list.append(std::move(effect));
    }
    return list;
}

std::vector<EffectAttributes> effectAttributesList(const EffectSettingsList& effects)
{
    std::vector<EffectAttributes> list;
    list.reserve(static_cast<std::size_t>(effects.size()));
    for (const auto& effect : effects)
        if (effect) list.push_back(effect->effectAttributes());
    return list;
}

// `beforeMade` must pair one to one, in order, with the non-null entries of `before`. Entries are
// recognised by address and not converted again, so those values must still be current.
std::vector<EffectAttributes> effectAttributesList(const EffectSettingsList& effects, const EffectSettingsList& before,
                                                   const std::vector<EffectAttributes>& beforeMade)
{
    std::vector<const EffectSettings*> known;
    known.reserve(static_cast<std::size_t>(before.size()));
    for (const auto& effect : before)
        if (effect) known.push_back(effect.get());
    // With unequal counts the pairing is unknown, so everything is converted.
    if (known.size() != beforeMade.size()) return effectAttributesList(effects);
    std::vector<EffectAttributes> list;
    list.reserve(static_cast<std::size_t>(effects.size()));
    // Both lists are walked together. Off step (an entry added, gone, or made anew, as the
    // timeline does for each segment on screen), the entry is looked up, and the walk goes on from
    // where it stands in `before`.
    std::unordered_map<const EffectSettings*, std::size_t> places;
    std::size_t next = 0;
    for (const auto& effect : effects) {
        if (!effect) continue;
        if (next >= known.size() || known[next] != effect.get()) {
            // The index is built at the first entry off step; an unchanged list never pays for it.
            if (places.empty()) {
                places.reserve(known.size());
                for (std::size_t index = 0; index < known.size(); ++index) places.emplace(known[index], index);
            }
            const auto place = places.find(effect.get());
            // A new entry leaves `next` alone, so the following entry can still match there.
            if (place == places.end()) {
                list.push_back(effect->effectAttributes());
                continue;
            }
            // With A, B, C before and A, C now, C is met while `next` is 1; the lookup moves it to
            // 2 and C takes the third value.
            next = place->second;
        }
        list.push_back(beforeMade[next++]);
    }
    return list;
}

AnnotationSettingsList annotationSettingsList(const std::vector<AnnotationAttributes>& annotations)
{
    AnnotationSettingsList list;
    list.reserve(static_cast<qsizetype>(annotations.size()));
    for (const AnnotationAttributes& attributes : annotations) list.append(std::make_shared<AnnotationSettings>(attributes));
    return list;
}

std::vector<AnnotationAttributes> annotationAttributesList(const AnnotationSettingsList& annotations)
{
    std::vector<AnnotationAttributes> list;
    list.reserve(static_cast<std::size_t>(annotations.size()));
    for (const auto& annotation : annotations)
        if (annotation) list.push_back(annotation->annotationAttributes());
    return list;
}

} // namespace corvane
