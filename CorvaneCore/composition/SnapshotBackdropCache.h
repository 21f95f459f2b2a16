#pragma once

#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// The backdrop of a movie's snapshot decoration (background colour, background, logo and the
// frame's shadow), rendered once and kept between frames: it is the same in every frame of one
// look and layout, and making it (the shadow's wide blur above all) costs more than the rest of
// the frame. One backdrop is kept, for the last key asked; frames render concurrently, so the
// cache is shared by the compositor's threads and locked.
class SnapshotBackdropCache {
public:
    // What the backdrop is made from. An installed instruction is never changed, and every
    // change of the settings installs a new one: its identity stands for its look.
    struct Key {
        std::weak_ptr<const InstructionPayload> instruction;
        bool ignoresOverlay = false;
        wren::Size contentSize; // the size the snapshot is laid out for
        // With a shadow: the extent of the opaque content that casts it.
        std::optional<ImageRect> contentExtent;

        bool sameAs(const Key& other) const;
    };

    // The backdrop kept for the key; else the one `make` gives, rendered and kept instead of the
    // one kept before. None, and nothing kept, when `make` gives an image without area or
    // without an extent of whole pixels (whose rendered pixels would not be the same image).
    // Frames waiting for a backdrop being made wait for it rather than make their own.
    std::optional<GraphicsImage> backdrop(const Key& key, const std::function<GraphicsImage()>& make);

private:
    std::mutex mutex;
    std::optional<Key> key;
    GraphicsImage image;
};

} // namespace corvane
