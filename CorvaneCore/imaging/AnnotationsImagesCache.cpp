/*
 * Keeps drawn annotation pictures in one hash map for the whole process. AnnotationImageKey::of
 * reduces an annotation and its canvas size to a key, and lookups, stores and removals go by that
 * key. A lookup never draws; annotationImageCacheFill has an engine draw what is not there yet. A
 * caller that needs a check and an update to act as one step holds annotationImagesLock() across
 * both.
 */
#include "CorvaneCore/imaging/AnnotationsImagesCache.h"

#include "CorvaneCore/imaging/AnnotationsCIEngine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace corvane {

namespace {

// The hash is worked out once, in AnnotationImageKey::of; a key whose fields are changed
// afterwards would carry a stale one.
struct KeyHash {
    std::size_t operator()(const AnnotationImageKey& key) const { return key.hash; }
};

using Cache = std::unordered_map<AnnotationImageKey, GraphicsImage, KeyHash>;

// Created on first use and kept until the process ends; guarded by annotationImagesLock().
Cache& annotationImagesCache()
{
    // The map is never deleted, so code that still runs while the process exits cannot meet a
    // destroyed one.
    static Cache* cache = new Cache();
    return *cache;
}

// The order of mixing counts, so that a canvas of 100 by 200 and one of 200 by 100 normally hash
// differently.
std::size_t mixed(std::size_t seed, std::uint64_t word)
{
    std::uint64_t x = seed ^ (word + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

std::uint64_t bits(double number)
{
    // 0.0 and -0.0 compare equal but differ in their bits. Both become 0.0 here, as equal keys
    // must have equal hashes.
    return std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
}

} // namespace

AnnotationImageKey AnnotationImageKey::of(const AnnotationAttributes& annotation, const ImageRect& extend)
{
    AnnotationImageKey key;
    key.type = annotation.type;
    const bool geometryIsLook = annotation.type == AnnotationType::line || annotation.type == AnnotationType::draw;
    // A rectangle with values 0.1, 0.2, 0.5, 0.4 keeps 0.5 and 0.4. A line keeps its four values,
    // since its slope depends on both ends. The minimum covers lists shorter than two.
    const std::size_t skipped = geometryIsLook ? 0 : std::min<std::size_t>(2, annotation.values.size());
    key.values.assign(annotation.values.begin() + static_cast<std::ptrdiff_t>(skipped), annotation.values.end());
    key.text = annotation.text;
    key.color = annotation.color.hexString();
    key.fontName = annotation.font.name;
    key.fontSize = annotation.font.size;
    key.fontColor = annotation.font.color.hexString();
    key.bold = annotation.font.has(FontTrait::bold);
    key.italic = annotation.font.has(FontTrait::italic);
    key.cornerRadius = annotation.borderAttributes.cornerRadius;
    key.borderWidth = annotation.borderAttributes.width;
    key.borderColor = annotation.borderAttributes.color.hexString();
    key.borderUnit = annotation.borderAttributes.unit;
    key.properties = annotation.properties;
    key.renderWidth = extend.width;
    key.renderHeight = extend.height;
    // The look hash covers every other field in the same way as the comparison.
    std::size_t hash = annotation.hashValue();
    hash = mixed(hash, static_cast<std::uint64_t>(key.borderUnit));
    hash = mixed(hash, bits(key.renderWidth));
    key.hash = mixed(hash, bits(key.renderHeight));
    return key;
}

std::recursive_mutex& annotationImagesLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}

std::optional<GraphicsImage> annotationImageCacheLookup(const AnnotationAttributes& annotation, const ImageRect& extend)
{
    const AnnotationImageKey key = AnnotationImageKey::of(annotation, extend);
    std::lock_guard guard(annotationImagesLock());
    // The map compares the whole key on a hit, so two looks with one hash never share a picture.
    const auto found = annotationImagesCache().find(key);
    if (found == annotationImagesCache().end()) return std::nullopt;
    // The picture is copied out before the guard lets go, so a later update or clear does not
    // affect the caller.
    return found->second;
}

void annotationImageCacheUpdate(const std::optional<GraphicsImage>& image, const AnnotationImageKey& key)
{
    std::lock_guard guard(annotationImagesLock());
    if (image)
        annotationImagesCache().insert_or_assign(key, *image);
    else
        annotationImagesCache().erase(key);
}

bool annotationImageCacheContains(const AnnotationImageKey& key)
{
    std::lock_guard guard(annotationImagesLock());
    return annotationImagesCache().contains(key);
}

void annotationImageCacheFill(const AnnotationsCIEngine& engine)
{
    // The lock is held while the engine draws, so lookups on other threads wait. The calls below
    // take it again, which needs the recursive mutex.
    std::lock_guard guard(annotationImagesLock());
    for (const AnnotationAttributes& annotation : engine.annotations) {
        const AnnotationImageKey key = AnnotationImageKey::of(annotation, engine.extend);
        if (annotationImageCacheContains(key)) continue;
        // A picture that cannot be made leaves no entry and is tried again by the next fill.
        if (auto image = engine.image(annotation)) annotationImageCacheUpdate(image, key);
    }
}

void annotationImageCacheClear()
{
    std::lock_guard guard(annotationImagesLock());
    annotationImagesCache() = Cache();
}

std::size_t annotationImageCacheCount()
{
    std::lock_guard guard(annotationImagesLock());
    return annotationImagesCache().size();
}

} // namespace corvane
