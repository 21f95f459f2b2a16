#include "Corvane/settings/SettingsBaseline.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

// The pictures of a look. Trees leave them out: encoding one is a PNG encoding, too slow for
// every change of a slider, so they are compared as pictures.
template <class Look>
std::array<decltype(&std::declval<Look&>().logoAttributes.logo), 4> lookPictures(Look& look)
{
    return {&look.logoAttributes.logo, &look.imageAttributes.image, &look.backgroundAttributes.imageAttributes.image,
            &look.overlayAttributes.image};
}

void leaveOutPictures(SnapshotAttributes& look)
{
    for (std::optional<Image>* picture : lookPictures(look)) picture->reset();
}
void leaveOutPictures(AnimationAttributes&) {}
void leaveOutPictures(MovieAttributes&) {}

template <class T>
std::optional<Json> treeOf(T value)
{
    leaveOutPictures(value);
    Encoded tree = encodeValue(value);
    return tree ? std::optional<Json>(std::move(*tree)) : std::nullopt;
}

bool samePicture(const std::optional<Image>& one, const std::optional<Image>& other)
{
    if (!one || !other) return one.has_value() == other.has_value();
    if (one->hasPicture() != other->hasPicture()) return false;
    return !one->hasPicture() || *one->picture == *other->picture;
}

bool samePictures(const SnapshotAttributes& one, const SnapshotAttributes& other)
{
    const auto ones = lookPictures(one), others = lookPictures(other);
    for (std::size_t slot = 0; slot < ones.size(); ++slot)
        if (!samePicture(*ones[slot], *others[slot])) return false;
    return true;
}
bool samePictures(const AnimationAttributes&, const AnimationAttributes&) { return true; }
bool samePictures(const MovieAttributes&, const MovieAttributes&) { return true; }

// Each picture as stored where the converted one is unchanged, else the edited one; and what no
// tree carries back (the final size a renderer wrote) as stored.
void keepUnread(SnapshotAttributes& merged, const SnapshotAttributes& stored, const SnapshotAttributes& converted,
                const SnapshotAttributes& edited)
{
    const auto into = lookPictures(merged);
    const auto from = lookPictures(stored), before = lookPictures(converted), after = lookPictures(edited);
    for (std::size_t slot = 0; slot < into.size(); ++slot)
        *into[slot] = samePicture(*before[slot], *after[slot]) ? *from[slot] : *after[slot];
    merged.finalSize = stored.finalSize;
}
// The animation's three values that decoding never reads.
void keepUnread(AnimationAttributes& merged, const AnimationAttributes& stored, const AnimationAttributes&,
                const AnimationAttributes&)
{
    merged.fromValue = stored.fromValue;
    merged.toValue = stored.toValue;
    merged.animationDuration = stored.animationDuration;
}
void keepUnread(MovieAttributes&, const MovieAttributes&, const MovieAttributes&, const MovieAttributes&) {}

// A time is a value over its own scale: one of the two alone means another time.
bool isTime(const Json& tree) { return tree.contains("timeScale"); }

// Writes into `stored` the members of `edited` whose value differs from `converted`: nested
// records member by member, anything else (times too) whole. A member the edit took away goes.
void takeEdits(Json& stored, const Json& converted, const Json& edited)
{
    for (auto member = edited.begin(); member != edited.end(); ++member) {
        const auto before = converted.find(member.key());
        if (before != converted.end() && *before == member.value()) continue;
        const auto into = stored.find(member.key());
        if (before != converted.end() && before->is_object() && member->is_object() && !isTime(*member)
            && into != stored.end() && into->is_object())
            takeEdits(*into, *before, member.value());
        else
            stored[member.key()] = member.value();
    }
    for (auto member = converted.begin(); member != converted.end(); ++member)
        if (!edited.contains(member.key())) stored.erase(member.key());
}

template <class T>
SettingsBaseline::Part<T> partOf(const std::optional<T>& loaded, const std::optional<T>& converted)
{
    const T convertedPart = converted.value_or(T());
    return {loaded, loaded ? treeOf(*loaded) : std::nullopt, convertedPart, treeOf(convertedPart)};
}

// The part of a record that keeps the loaded values the edit left as they were. A part that
// cannot be compared (a value that no tree can hold) is the edited one as it is.
template <class T>
std::optional<T> keptPart(const SettingsBaseline::Part<T>& base, const std::optional<T>& editedPart)
{
    if (!editedPart || !base.convertedTree) return editedPart;
    const std::optional<Json> editedTree = treeOf(*editedPart);
    if (!editedTree) return editedPart;
    if (*editedTree == *base.convertedTree && samePictures(base.converted, *editedPart)) return base.loaded;

    // A part the record lacked was loaded as the defaults: the edit lands on those.
    const T stored = base.loaded.value_or(T());
    std::optional<Json> tree = base.loaded ? base.loadedTree : treeOf(stored);
    if (!tree || !tree->is_object()) return editedPart;
    takeEdits(*tree, *base.convertedTree, *editedTree);
    T merged;
    if (!decodeValue(*tree, merged)) return editedPart;
    keepUnread(merged, stored, base.converted, *editedPart);
    return merged;
}

} // namespace

SettingsBaseline::SettingsBaseline(const SnapshotSettings& loaded, const SnapshotSettings& converted)
    : snapshot_(partOf(loaded.snapshotAttributes, converted.snapshotAttributes)),
      animation_(partOf(loaded.animationAttributes, converted.animationAttributes)),
      movie_(partOf(loaded.movieAttributes, converted.movieAttributes))
{
}

SnapshotSettings SettingsBaseline::keepUnedited(SnapshotSettings edited) const
{
    edited.snapshotAttributes = keptPart(snapshot_, edited.snapshotAttributes);
    edited.animationAttributes = keptPart(animation_, edited.animationAttributes);
    edited.movieAttributes = keptPart(movie_, edited.movieAttributes);
    return edited;
}

} // namespace corvane
