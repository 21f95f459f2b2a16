#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/HighlightedText.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotError.h"
#include "commons/geometry/Geometry.h"
#include "platform/graphics/GraphicsImage.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QVariant>

#include <expected>
#include <optional>

namespace corvane {

class CodeTextFrame;
class SnapshotBitmap;

// Renders still snapshots. For code it draws the highlighted text, and the window frame with
// its buttons when the attributes ask for them, into a bitmap; an image content is used as it
// is. The snapshot engine then draws everything around that bitmap. Results are premultiplied
// RGBA images; a failure shows as no image, or as a zero size.
//
// A factory never changes after it is made; every call draws with its own bitmaps and its own
// engine, on the caller's thread, so one factory may serve several threads.
class SnapshotFactory {
public:
    // The code snapshot of the text with the attributes, through a temporary factory.
    static std::optional<QImage> snapshot(const QString& text, const SnapshotAttributes& attributes);

    explicit SnapshotFactory(SnapshotAttributes attributes);
    virtual ~SnapshotFactory();
    SnapshotFactory(const SnapshotFactory&) = delete;
    SnapshotFactory& operator=(const SnapshotFactory&) = delete;

    const SnapshotAttributes& attributes() const { return attributes_; }

    // The background of a snapshot of the size with the window frame on it, painted without the
    // snapshot engine; none without a background.
    virtual std::optional<QImage> backgroundImage(wren::Size size) const;

    // The size of the finished snapshot of a content: a QString is code, a QImage an image;
    // anything else, or no content, sizes to (0, 0).
    virtual wren::Size size(const QVariant& content) const;
    virtual wren::Size size(const QVariant& content, const SnapshotAttributes& attributes) const;

    // The snapshot of code, or of an image, with the reason when there is none.
    std::expected<QImage, SnapshotError> snapshotImage(const QString& text) const;
    std::expected<QImage, SnapshotError> snapshotImage(const QImage& image) const;
    // The same of an image given up: it is released once its pixels are taken in.
    std::expected<QImage, SnapshotError> snapshotImage(QImage&& image) const;

    // Code snapshots never show the overlay.
    virtual std::optional<QImage> snapshot(const QString& text) const;
    virtual std::optional<GraphicsImage> snapshotCIImage(const QString& text) const;
    // Image snapshots never show a window frame.
    virtual std::optional<QImage> snapshot(const QImage& image) const;
    virtual GraphicsImage snapshotCIImage(const QImage& image) const;
    virtual GraphicsImage snapshotCIImage(const QImage& image, const SnapshotAttributes& attributes) const;

    // The code bitmap: the highlighted text centred in its room, inside the window frame when
    // the attributes draw one (the bitmap is then cut to the frame), at its natural size: the
    // size request and the logo belong to the snapshot around it. None when it has no pixels.
    static std::optional<QImage> renderText(const QString& text, const SnapshotAttributes& attributes);
    // The snapshot around the image, rendered; none when it cannot be rendered.
    static std::optional<QImage> finishCGImage(const QImage& image, const SnapshotAttributes& attributes);
    // The same in the graphics layer's bottom-up rows, as the render leaves them: no pass turns
    // them into Qt's row order.
    static std::optional<Raster> finishedRaster(const QImage& image, const SnapshotAttributes& attributes);
    // The same of an image given up: it is released once its pixels are taken in, before the
    // canvas is drawn, rather than held beside it.
    static std::optional<QImage> finishCGImage(QImage&& image, const SnapshotAttributes& attributes);
    static std::optional<Raster> finishedRaster(QImage&& image, const SnapshotAttributes& attributes);
    // The snapshot around the image as an unrendered recipe.
    static GraphicsImage finishCIImage(const QImage& image, const SnapshotAttributes& attributes);
    static wren::Size contentSize(const QVariant& content, const SnapshotAttributes& attributes);

    // Whether the snapshot of the code stays within maximumCanvasArea, judged from the size of
    // the text estimated without highlighting it (estimatedCodeTextSize): cheap enough for any
    // text, so that one too large is refused before the work and the memory of its layout. The
    // refusal carries the canvas it would have had. Every code snapshot of a factory passes it
    // first; callers that tell the user before anything is rendered use it themselves.
    static std::expected<void, SnapshotError> checkCodeSize(const QString& text, const SnapshotAttributes& attributes);
    // The same for a picture of that many pixels, laid out as a snapshot lays out a picture.
    static std::expected<void, SnapshotError> checkPictureSize(wren::Size pixels, const SnapshotAttributes& attributes);
    // The plain font of the code: that of attributedCode's text where no style makes it bold or italic.
    static QFont codeFont(const SnapshotAttributes& attributes);

    // The code styled with the theme in the font of the text settings: their font name, else
    // "Monaco"; their size when above 0, else 13. The theme's own font never applies.
    static HighlightedText attributedCode(const QString& text, const TextAttributes& textAttributes,
                                          const ThemeAttributes& theme);

private:
    // The code bitmap: its look (no size request, no logo), layout, rectangle of the canvas and
    // whole pixels when drawn at a scale (1: one layout unit a pixel).
    struct CodeBitmapPlan {
        SnapshotAttributes look;
        Layout layout;
        wren::Rect rect;
        wren::Size pixels;
    };
    static CodeBitmapPlan codeBitmapPlan(wren::Size textSize, const SnapshotAttributes& attributes, double scale);
    // The snapshot around a code bitmap of the whole pixels, refused past the canvas limit.
    static std::expected<Layout, SnapshotError> layoutAroundCode(wren::Size bitmapPixels,
                                                                 const SnapshotAttributes& attributes);
    static std::optional<QImage> drawCode(const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                                          const ThemeAttributes& theme);
    static std::optional<Raster> drawCodeRaster(const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                                                const ThemeAttributes& theme);
    static void drawCodeInto(SnapshotBitmap& bitmap, const CodeTextFrame& frame, const CodeBitmapPlan& plan,
                             const ThemeAttributes& theme);
    // The whole pixels of a bitmap rectangle of the size drawn at the scale.
    static wren::Size bitmapPixels(wren::Size size, double scale);
    // The code bitmap drawn at the scale the snapshot shows it at, and its natural size.
    struct CodeContent {
        GraphicsImage image;
        wren::Size naturalSize;
    };
    static std::expected<CodeContent, SnapshotError> codeContent(const QString& text,
                                                                 const SnapshotAttributes& attributes);
    // The rendered snapshot around the content, laid out for the natural size when it is given.
    static std::expected<QImage, SnapshotError> finish(const GraphicsImage& content, const SnapshotAttributes& attributes,
                                                       std::optional<wren::Size> naturalSize = std::nullopt);
    static std::expected<Raster, SnapshotError> finishRaster(const GraphicsImage& content,
                                                             const SnapshotAttributes& attributes,
                                                             std::optional<wren::Size> naturalSize = std::nullopt);

    SnapshotAttributes attributes_;
};

} // namespace corvane
