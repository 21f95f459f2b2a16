#pragma once

#include "platform/graphics/GraphicsImage.h"
#include "platform/media/CompositionRequest.h"

#include <memory>
#include <optional>

namespace corvane {

struct SubtitleAttributes;
struct SubtitlesAttributes;

// Draws, for one frame, every subtitle whose time range holds the frame's composition time, at
// the style's position with one background box behind them all. It is made with the whole
// request (kept alive while the layer lives) since it reads both the time and the instruction,
// and with the frame as composed so far, from which the blurred box is taken. A layer lives for
// one frame and only reads; several may run at once for different frames.
class SubtitlesCompositionLayer {
public:
    SubtitlesCompositionLayer(std::shared_ptr<const CompositionRequest> request,
                              std::optional<GraphicsImage> sourceImage);

    // The shown subtitles over their background, or none: no subtitle shown, an instruction
    // without movie attributes, or a render size without area.
    std::optional<GraphicsImage> image() const;

private:
    std::optional<GraphicsImage> textImage(const SubtitleAttributes& subtitle, const SubtitlesAttributes& style,
                                           double width, double height) const;
    std::optional<GraphicsImage> background(const SubtitlesAttributes& style, const ImageRect& extent) const;

    std::shared_ptr<const CompositionRequest> request;
    std::optional<GraphicsImage> sourceImage;
};

} // namespace corvane
