#pragma once

#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// The backdrop of a movie's snapshot decoration (background colour, background, logo and the
// frame's shadow), rendered once and kept between frames: it is the same in every frame of one
// look and layout whose frame has the same silhouette, and making it (the shadow's wide blur
// above all) costs more than the rest of the frame. One backdrop is kept, for the last key
// asked; frames render concurrently, so the cache is shared by the compositor's threads and
// locked.
class SnapshotBackdropCache {
public:
    // What the backdrop is made for. An installed instruction is never changed, and every
    // change of the settings installs a new one: its identity stands for its look.
    struct Key {
        std::weak_ptr<const InstructionPayload> instruction;
        bool ignoresOverlay = false;
        wren::Size contentSize; // the size the snapshot is laid out for

        bool sameAs(const Key& other) const;
    };

    // The backdrop kept for the key and the content's silhouette; else the one `make` gives,
    // rendered and kept instead of the one kept before. `shadowed`: the pixels of the content
    // whose shadow the backdrop holds, which it depends on only through their alpha; null when
    // it holds no shadow. None, and nothing kept, when `make` gives an image without area or
    // without an extent of whole pixels (whose rendered pixels would not be the same image).
    // Frames asking while a backdrop is being made wait for it rather than make their own.
    std::optional<GraphicsImage> backdrop(const Key& key, const Raster* shadowed,
                                          const std::function<GraphicsImage()>& make);

private:
    // The alpha of a content's pixels, row after row.
    struct Silhouette {
        PixelRect bounds;
        std::vector<std::uint8_t> alpha;

        static Silhouette of(const Raster& pixels);
        bool matches(const Raster& pixels) const;
    };

    std::mutex mutex;
    std::optional<Key> key;
    std::optional<Silhouette> silhouette;
    GraphicsImage image;
};

} // namespace corvane
