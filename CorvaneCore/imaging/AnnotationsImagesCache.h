#pragma once

#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "platform/graphics/GraphicsImage.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class AnnotationsCIEngine;

// Everything that decides how the picture of an annotation looks: the whole look (fonts with
// their traits, the border with its unit) and the size of the canvas that the values are
// fractions of. The position is left out where the picture is made at the origin and moved
// into place, so a moved rectangle, ellipse or text shares its picture.
struct AnnotationImageKey {
    AnnotationType type = AnnotationType::none;
    std::vector<double> values;
    std::string text;
    std::string color;
    std::string fontName;
    double fontSize = 0;
    std::string fontColor;
    bool bold = false;
    bool italic = false;
    double cornerRadius = 0;
    double borderWidth = 0;
    std::string borderColor;
    ValueUnit borderUnit = ValueUnit::pixel;
    std::map<std::string, std::string> properties;
    double renderWidth = 0;
    double renderHeight = 0;
    std::size_t hash = 0;

    static AnnotationImageKey of(const AnnotationAttributes& annotation, const ImageRect& extend);

    bool operator==(const AnnotationImageKey&) const = default;
};

// The process-wide cache of annotation pictures. Every access to it happens under this lock,
// which a thread may take again while it holds it.
std::recursive_mutex& annotationImagesLock();

// The cached picture of the annotation drawn for a canvas of the extent's size, or none.
std::optional<GraphicsImage> annotationImageCacheLookup(const AnnotationAttributes& annotation,
                                                        const ImageRect& extend);
// Stores the picture under the key, replacing an earlier one, or removes the key for none.
// Call with annotationImagesLock() held.
void annotationImageCacheUpdate(const std::optional<GraphicsImage>& image, const AnnotationImageKey& key);
// True when the key has an entry. Call with annotationImagesLock() held.
bool annotationImageCacheContains(const AnnotationImageKey& key);
// Makes the pictures of the engine's annotations that have no entry yet, under the lock.
void annotationImageCacheFill(const AnnotationsCIEngine& engine);
// Forgets every picture; for new movie content.
void annotationImageCacheClear();
std::size_t annotationImageCacheCount();

} // namespace corvane
