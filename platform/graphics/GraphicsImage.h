#pragma once

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/ColorMatrix.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/RgbaColor.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

namespace corvane {

class ImageNode;

// An image as a recipe with an extent, rendered on demand: empty, a constant colour over the
// whole plane (kept symbolic until it is cropped and rendered), a raster at its place, or an
// operation on other images. Values are immutable and cheap to copy; they may be shared and
// rendered on any thread. Coordinates are canvas coordinates, origin at the bottom left.
class GraphicsImage {
public:
    // The empty image: no extent, renders transparent.
    GraphicsImage() = default;
    // A colour over the whole plane (infinite extent).
    static GraphicsImage constantColor(const RgbaColor& color);
    // The raster's pixels at the raster's place.
    static GraphicsImage fromRaster(Raster raster);
    // The picture's pixels with its bottom-left pixel at (x, y), read from the picture itself a
    // band of rows at a time as each render asks: no converted copy of the whole is made, which
    // for a picture of a gigabyte would be held beside it and the render's own pixels. Suits a
    // picture rendered once; one rendered again and again is converted once with fromRaster.
    static GraphicsImage fromPicture(QImage picture, int x = 0, int y = 0);

    // Paints the count pixels of row y from column x on, pixel i having its centre at
    // (x + i + 0.5, y + 0.5), as premultiplied RGBA8 into rgba[4i] ... rgba[4i + 3], writing
    // every byte (they hold no defined value when it is called). It is called once a row, or
    // twice for a row on either side of pixels that an opaque image drawn over the kernel covers,
    // from several threads at once.
    using RowPainter = std::function<void(int x, int y, int count, std::uint8_t* rgba)>;
    // Readies the painter of one render, given the pixels that render paints (inside the
    // extent): the place for a kernel to render its inputs over the region it reads. A null
    // painter leaves the pixels clear.
    using RowPainterSetup = std::function<RowPainter(const PixelRect& region)>;

    // A kernel over the extent, evaluated lazily: each render paints only the pixels it asks
    // for whose centres lie inside the extent, by rows across threads, straight into the raster
    // it returns. The painter is kept and run at render time, so it must own what it reads. An
    // empty or infinite extent gives the empty image.
    static GraphicsImage fromKernel(const ImageRect& extent, RowPainter painter);
    // As above, with the painter readied anew for each render.
    static GraphicsImage fromKernel(const ImageRect& extent, RowPainterSetup setup);

    ImageRect extent() const;
    bool isEmpty() const { return extent().isEmpty(); }
    bool isInfinite() const { return extent().isInfinite(); }

    // The part inside the rectangle; pixels count as inside when their centre is.
    GraphicsImage cropped(const ImageRect& rect) const;
    // The pixels of the rectangle, transparent outside the extent.
    Raster render(const PixelRect& rect) const;
    // The pixels of the whole extent (rounded out to whole pixels).
    std::expected<Raster, GraphicsError> render() const;
    // The whole extent as PNG data.
    std::expected<QByteArray, GraphicsError> pngData() const;

    // Compositing.
    // This image over the background (source-over); the extent is the union of both.
    GraphicsImage compositedOver(const GraphicsImage& background) const;
    // This image where the mask's alpha is opaque, the background where it is clear, mixed
    // between; the extent is the union of this image and the background.
    GraphicsImage blended(const GraphicsImage& background, const GraphicsImage& mask) const;
    // The colour wherever this image is drawn, as opaque as the image is: its shadow's shape.
    GraphicsImage silhouette(const RgbaColor& color) const;
    // White, with the luminance of this image as alpha (premultiplied: all four components equal).
    GraphicsImage maskToAlpha() const;

    // Shapes. Only the pixels along the edges and in the corners are touched.
    // The image cut to the rectangle of its extent with corners rounded by the radius (clamped
    // to half the shorter side), clear outside, anti-aliased along the edge.
    GraphicsImage clippedToRoundedExtent(double radius) const;
    // A border of the colour between the extent's edge and the rectangle inset by the width,
    // whose corners are rounded by innerRadius; the image shows inside it.
    GraphicsImage withInnerBorder(const RgbaColor& color, double width, double innerRadius) const;

    // Geometry.
    // Moved by whole or fractional units; whole units move the pixels without resampling.
    GraphicsImage translated(double dx, double dy) const;
    // Resampled through the transform (bilinear). With highQualityDownsample, a shrinking
    // transform first averages the pixels down (area filter) so that detail does not alias.
    GraphicsImage transformed(const AffineTransform& transform, bool highQualityDownsample = false) const;
    // Scaled by scale · aspectRatio horizontally and scale vertically with a Lanczos filter.
    GraphicsImage lanczosScaled(double scale, double aspectRatio = 1) const;
    // The extent's corners mapped onto the quadrilateral (top is the larger y). An infinite or
    // degenerate input gives the empty image.
    GraphicsImage perspectiveTransformed(const ImagePoint& topLeft, const ImagePoint& topRight,
                                         const ImagePoint& bottomRight, const ImagePoint& bottomLeft) const;
    // Turned in space about the centre of the extent (yaw about the vertical axis, then pitch
    // about the horizontal one, then roll in the plane; radians) and seen by a camera with the
    // focal length in millimetres of a 35 mm frame as wide as the image. An image turned
    // behind the camera gives the empty image.
    GraphicsImage perspectiveRotated(double focalLength, double pitch, double roll, double yaw) const;

    // Filters.
    // A Gaussian blur with standard deviation radius; the extent grows by 3 · radius.
    GraphicsImage gaussianBlurred(double radius) const;
    // The colour matrix on straight colours, premultiplied again afterwards.
    GraphicsImage colorMatrixApplied(const ColorMatrix& matrix) const;
    // Saturation (1 keeps the colour, 0 is grey), then brightness (added), then contrast (about
    // mid grey), on straight colours. The defaults leave the image as it is.
    GraphicsImage colorControlsApplied(double saturation = 1, double brightness = 0, double contrast = 1) const;

    // Generators.
    // The rectangle filled with the colour, its corners rounded by radius, anti-aliased.
    static GraphicsImage roundedRectangle(const ImageRect& rect, const RgbaColor& color, double radius);
    // The text drawn at the scale, with padding (in output pixels) all round; the extent starts
    // at the origin. An empty string gives the empty image.
    static GraphicsImage attributedText(const AttributedText& text, double scale = 1, double padding = 0);

private:
    explicit GraphicsImage(std::shared_ptr<const ImageNode> node) : node_(std::move(node)) {}

    std::shared_ptr<const ImageNode> node_;
};

} // namespace corvane
