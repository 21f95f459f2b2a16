#include "Corvane/settings/SettingsBaseline.h"

#include "CorvaneCore/model/coding/StoredAlike.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

// The pictures of a look.
template <class Look>
std::array<decltype(&std::declval<Look&>().logoAttributes.logo), 4> lookPictures(Look& look)
{
    return {&look.logoAttributes.logo, &look.imageAttributes.image, &look.backgroundAttributes.imageAttributes.image,
            &look.overlayAttributes.image};
}

// What trees leave out and compare apart: a look's pictures (encoding one is a PNG encoding, too
// slow for every change of a slider); a movie's effects and subtitles, lists that may hold a
// hundred thousand entries and are kept or taken whole anyway. Each is set aside while the rest is
// written and then put back, so that no part is copied for its tree.
std::array<std::optional<Image>, 4> setAside(SnapshotAttributes& look)
{
    std::array<std::optional<Image>, 4> aside;
    const auto pictures = lookPictures(look);
    for (std::size_t slot = 0; slot < pictures.size(); ++slot) aside[slot] = std::exchange(*pictures[slot], std::nullopt);
    return aside;
}
void putBack(SnapshotAttributes& look, std::array<std::optional<Image>, 4> aside)
{
    const auto pictures = lookPictures(look);
    for (std::size_t slot = 0; slot < pictures.size(); ++slot) *pictures[slot] = std::move(aside[slot]);
}
struct NothingAside {};
NothingAside setAside(AnimationAttributes&) { return {}; }
void putBack(AnimationAttributes&, NothingAside) {}
struct MovieListsAside {
    SharedList<EffectAttributes> effects;
    SharedList<SubtitleAttributes> subtitles;
};
MovieListsAside setAside(MovieAttributes& movie)
{
    return {std::exchange(movie.effects, {}), std::exchange(movie.subtitlesAttributes.subtitles, {})};
}
void putBack(MovieAttributes& movie, MovieListsAside aside)
{
    movie.effects = std::move(aside.effects);
    movie.subtitlesAttributes.subtitles = std::move(aside.subtitles);
}

// The part's tree without what is compared apart; the part is left as it was.
template <class T>
std::optional<Json> treeOf(T& value)
{
    auto aside = setAside(value);
    Encoded tree = encodeValue(value);
    putBack(value, std::move(aside));
    return tree ? std::optional<Json>(std::move(*tree)) : std::nullopt;
}

bool samePicture(const std::optional<Image>& one, const std::optional<Image>& other)
{
    if (!one || !other) return one.has_value() == other.has_value();
    if (one->hasPicture() != other->hasPicture()) return false;
    return !one->hasPicture() || *one->picture == *other->picture;
}

bool sameOutsideTree(const SnapshotAttributes& one, const SnapshotAttributes& other)
{
    const auto ones = lookPictures(one), others = lookPictures(other);
    for (std::size_t slot = 0; slot < ones.size(); ++slot)
        if (!samePicture(*ones[slot], *others[slot])) return false;
    return true;
}
bool sameOutsideTree(const AnimationAttributes&, const AnimationAttributes&) { return true; }
// Copies of one list are alike without a walk over them.
template <class T>
bool sameList(const SharedList<T>& one, const SharedList<T>& other)
{
    return one.sharesWith(other) || storedAlike(one, other);
}
bool sameOutsideTree(const MovieAttributes& one, const MovieAttributes& other)
{
    return sameList(one.effects, other.effects) &&
           sameList(one.subtitlesAttributes.subtitles, other.subtitlesAttributes.subtitles);
}

// Each picture as stored where the converted one is unchanged, else the edited one; and what no
// tree carries back (the final size a renderer wrote) as stored.
void keepUnread(SnapshotAttributes& merged, const SnapshotAttributes& stored, const SnapshotAttributes& converted,
                SnapshotAttributes& edited)
{
    const auto into = lookPictures(merged);
    const auto from = lookPictures(stored), before = lookPictures(converted);
    const auto after = lookPictures(std::as_const(edited));
    for (std::size_t slot = 0; slot < into.size(); ++slot)
        *into[slot] = samePicture(*before[slot], *after[slot]) ? *from[slot] : *after[slot];
    merged.finalSize = stored.finalSize;
}
// The animation's three values that decoding never reads.
void keepUnread(AnimationAttributes& merged, const AnimationAttributes& stored, const AnimationAttributes&,
                AnimationAttributes&)
{
    merged.fromValue = stored.fromValue;
    merged.toValue = stored.toValue;
    merged.animationDuration = stored.animationDuration;
}
// Each list as stored where the converted one is unchanged, else the edited one.
void keepUnread(MovieAttributes& merged, const MovieAttributes& stored, const MovieAttributes& converted,
                MovieAttributes& edited)
{
    merged.effects = sameList(converted.effects, edited.effects) ? stored.effects : std::move(edited.effects);
    auto& after = edited.subtitlesAttributes.subtitles;
    merged.subtitlesAttributes.subtitles = sameList(converted.subtitlesAttributes.subtitles, after)
                                               ? stored.subtitlesAttributes.subtitles
                                               : std::move(after);
}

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
SettingsBaseline::Part<T> partOf(const std::optional<T>& loaded, std::optional<T> converted)
{
    SettingsBaseline::Part<T> part{loaded, std::nullopt, converted ? std::move(*converted) : T(), std::nullopt};
    if (part.loaded) part.loadedTree = treeOf(*part.loaded);
    part.convertedTree = treeOf(part.converted);
    return part;
}

// The part of a record that keeps the loaded values the edit left as they were. A part that
// cannot be compared (a value that no tree can hold) is the edited one as it is.
template <class T>
std::optional<T> keptPart(const SettingsBaseline::Part<T>& base, std::optional<T> editedPart)
{
    if (!editedPart || !base.convertedTree) return editedPart;
    const std::optional<Json> editedTree = treeOf(*editedPart);
    if (!editedTree) return editedPart;
    if (*editedTree == *base.convertedTree && sameOutsideTree(base.converted, *editedPart)) return base.loaded;

    // A part the record lacked was loaded as the defaults: the edit lands on those.
    T defaults;
    const T& stored = base.loaded ? *base.loaded : defaults;
    std::optional<Json> tree = base.loaded ? base.loadedTree : treeOf(defaults);
    if (!tree || !tree->is_object()) return editedPart;
    takeEdits(*tree, *base.convertedTree, *editedTree);
    T merged;
    if (!decodeValue(*tree, merged)) return editedPart;
    keepUnread(merged, stored, base.converted, *editedPart);
    return merged;
}

} // namespace

SettingsBaseline::SettingsBaseline(const SnapshotSettings& loaded, SnapshotSettings converted)
    : snapshot_(partOf(loaded.snapshotAttributes, std::move(converted.snapshotAttributes))),
      animation_(partOf(loaded.animationAttributes, std::move(converted.animationAttributes))),
      movie_(partOf(loaded.movieAttributes, std::move(converted.movieAttributes)))
{
}

SnapshotSettings SettingsBaseline::keepUnedited(SnapshotSettings edited) const
{
    edited.snapshotAttributes = keptPart(snapshot_, std::move(edited.snapshotAttributes));
    edited.animationAttributes = keptPart(animation_, std::move(edited.animationAttributes));
    edited.movieAttributes = keptPart(movie_, std::move(edited.movieAttributes));
    return edited;
}

} // namespace corvane
