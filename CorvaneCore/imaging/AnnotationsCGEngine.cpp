/*
 * Paints lines, rectangles, ellipses and texts through a QPainter and measures the pixels they
 * take. One chain of transforms turns fractional values into canvas points; shapeFrame applies it
 * to rectangles and ellipses for measuring and drawing alike, so frame and draw agree on them.
 * frame widens the outline by the stroke and rounds it, while draw paints on whatever painter it
 * is given. outputImage runs draw over the list on a single bitmap. The transform is worked out
 * anew from extend and originTransform on each call, so a caller may change these fields between
 * calls.
 */
#include "CorvaneCore/imaging/AnnotationsCGEngine.h"

#include "CorvaneCore/imaging/AnnotationBitmap.h"
#include "CorvaneCore/imaging/AnnotationsEngine.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/QtColor.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The 0 for the kinds that are not drawn is a signal that isDrawn relies on. A text needs just its
// point, since its size comes from the layout.
std::size_t valuesNeeded(AnnotationType type)
{
    switch (type) {
    case AnnotationType::line:
    case AnnotationType::rectangle:
    case AnnotationType::ellipse: return 4;
    case AnnotationType::text: return 2;
    case AnnotationType::none:
    case AnnotationType::draw: break;
    }
    return 0;
}

// The count must not exceed the number of values, or the end iterator would run past the vector;
// both callers compare the sizes first. Values after the count are ignored, and a count of 0 gives
// true.
bool hasFiniteValues(const AnnotationAttributes& annotation, std::size_t count)
{
    return std::all_of(annotation.values.begin(), annotation.values.begin() + static_cast<std::ptrdiff_t>(count),
                       [](double value) { return std::isfinite(value); });
}

// An annotation with the values of its kind, all of them numbers: a stored file or a script can
// hold NaN or infinity, which no shape is made of.
bool isDrawn(const AnnotationAttributes& annotation)
{
    const std::size_t needed = valuesNeeded(annotation.type);
    return needed > 0 && annotation.values.size() >= needed && hasFiniteValues(annotation, needed);
}

// A border of width 0 is no line; a clear colour draws nothing either.
bool isStroked(const BorderAttributes& border)
{
    // A NaN width already fails the comparison with 0; the finite test is there for infinity.
    return border.width > 0 && std::isfinite(border.width) && border.color.rgba.alpha > 0;
}

bool isFilled(const Color& color)
{
    return color.rgba.alpha > 0;
}

// The context's defaults of the original drawing model: butt ends, mitred corners.
QPen strokePen(const BorderAttributes& border)
{
    QPen pen(toQColor(border.color.rgba), border.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The limit is in pen widths. Qt starts with 2, which would bevel sharp corners much earlier.
    pen.setMiterLimit(10);
    return pen;
}

// Sizes dragged leftwards or downwards give negative sides; the shape is the same rectangle.
ImageRect standardized(ImageRect rect)
{
    // Each line turns one axis, so a rectangle that is negative both ways passes through both. For
    // example, x 10 with width -4 becomes x 6 with width 4, the same span from 6 to 10.
    if (rect.width < 0) rect = {rect.x + rect.width, rect.y, -rect.width, rect.height};
    if (rect.height < 0) rect = {rect.x, rect.y + rect.height, rect.width, -rect.height};
    return rect;
}

QRectF toQRect(const ImageRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

void fillAndStroke(QPainter& painter, const QPainterPath& path, const Color& fill, const BorderAttributes& border)
{
    // The fill goes first because the inner half of the stroke lies on top of it; the other way
    // round the fill would hide that half.
    if (isFilled(fill)) painter.fillPath(path, toQColor(fill.rgba));
    if (isStroked(border)) painter.strokePath(path, strokePen(border));
}

void drawRectangle(QPainter& painter, const ImageRect& rect, const Color& fill, const BorderAttributes& border)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(toQRect(rect));
    fillAndStroke(painter, path, fill, border);
}

void drawEllipse(QPainter& painter, const ImageRect& rect, const Color& fill, const BorderAttributes& border)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(toQRect(rect));
    fillAndStroke(painter, path, fill, border);
}

} // namespace

AnnotationsCGEngine::AnnotationsCGEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect,
                                         const AffineTransform& transform)
    : annotations(std::move(list)), extend(rect), originTransform(transform)
{
}

// With an extend of 200 by 100 at (10, 20), the value point (0.5, 0.5) scales to (100, 50) and
// moves to (110, 70) before originTransform applies. Scaling after the move would enlarge the
// origin as well.
AffineTransform AnnotationsCGEngine::transform() const
{
    return AffineTransform::scale(extend.width, extend.height)
        .then(AffineTransform::translation(extend.minX(), extend.minY()))
        .then(originTransform);
}

std::optional<ImageRect> AnnotationsCGEngine::shapeFrame(const AnnotationAttributes& annotation) const
{
    // Past this test the values that the kind needs exist and are finite, so the indexing below
    // has no checks of its own.
    if (!isDrawn(annotation)) return std::nullopt;
    const AffineTransform t = transform();
    const auto& v = annotation.values;
    switch (annotation.type) {
    case AnnotationType::line: {
        const ImagePoint p = t.map({v[0], v[1]}), q = t.map({v[2], v[3]});
        return ImageRect{std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
    }
    case AnnotationType::rectangle:
    case AnnotationType::ellipse: {
        const ImagePoint origin = t.map({v[0], v[1]});
        // A size is a distance and must not take part in the move. In an extend of 200 by 100 at
        // (10, 20), a size of (0.5, 0.5) is 100 by 50; the full transform would make it 110 by 70.
        const AffineTransform linear{t.a, t.b, t.c, t.d, 0, 0};
        const ImagePoint size = linear.map({v[2], v[3]});
        return standardized({origin.x, origin.y, size.x, size.y});
    }
    case AnnotationType::text: {
        const auto text = AnnotationsEngine::attributedString(annotation.text, annotation.font);
        if (!text) return std::nullopt;
        // The mapped point is the lower left corner of the box, as y runs upward. The fractions
        // place the text but do not scale it.
        return AnnotationsEngine::textFrame(*text, t.map({v[0], v[1]}));
    }
    case AnnotationType::none:
    case AnnotationType::draw: break;
    }
    return std::nullopt;
}

ImageRect AnnotationsCGEngine::frame(const AnnotationAttributes& annotation) const
{
    const std::optional<ImageRect> outline = shapeFrame(annotation);
    if (!outline) return {};
    ImageRect shape = *outline;
    // A stroke is centred on the outline: half of it lies outside the shape. Without room for
    // it a horizontal or vertical line would have no height or width at all.
    if (isStroked(annotation.borderAttributes)) {
        // A border of 3 on a shape from x 10 to 30 reaches from 8.5 to 31.5. The rounding below
        // then gives x 8 and width 24, so no partly covered pixel is cut off.
        const double half = annotation.borderAttributes.width / 2;
        shape = {shape.x - half, shape.y - half, shape.width + 2 * half, shape.height + 2 * half};
    }
    if (shape.isEmpty() || !std::isfinite(shape.minX()) || !std::isfinite(shape.minY())
        || !std::isfinite(shape.maxX()) || !std::isfinite(shape.maxY()))
        return {};
    // Whole pixels, so that the picture is placed without resampling.
    const double minX = std::floor(shape.minX()), minY = std::floor(shape.minY());
    return {minX, minY, std::ceil(shape.maxX()) - minX, std::ceil(shape.maxY()) - minY};
}

void AnnotationsCGEngine::draw(const AnnotationAttributes& annotation, QPainter& painter) const
{
    if (!isDrawn(annotation)) return;
    const AffineTransform t = transform();
    const auto& v = annotation.values;
    const BorderAttributes& border = annotation.borderAttributes;
    switch (annotation.type) {
    case AnnotationType::line: {
        // A line has no inside to fill: it is painted in the border's colour, and the annotation's
        // own colour plays no part.
        if (!isStroked(border)) return;
        const ImagePoint p = t.map({v[0], v[1]}), q = t.map({v[2], v[3]});
        QPainterPath path({p.x, p.y});
        path.lineTo(q.x, q.y);
        painter.strokePath(path, strokePen(border));
        return;
    }
    case AnnotationType::rectangle:
        // shapeFrame has a value here, because isDrawn has passed and its branch for rectangles
        // and ellipses returns one in every case.
        drawRectangle(painter, *shapeFrame(annotation), annotation.color, border);
        return;
    case AnnotationType::ellipse:
        drawEllipse(painter, *shapeFrame(annotation), annotation.color, border);
        return;
    case AnnotationType::text: {
        const auto text = AnnotationsEngine::attributedString(annotation.text, annotation.font);
        if (!text) return;
        const AnnotationTextFrame textFrame = AnnotationsEngine::ctFrame(*text, t.map({v[0], v[1]}));
        // The box hugs the text: no margin, the text fills it from its top edge.
        if (isFilled(annotation.color) || border.color.rgba.alpha > 0)
            drawRectangle(painter, textFrame.rect(), annotation.color, border);
        // The text comes after its box, or the fill would cover it.
        textFrame.draw(painter);
        return;
    }
    case AnnotationType::none:
    case AnnotationType::draw: return;
    }
}

std::optional<GraphicsImage> AnnotationsCGEngine::outputImage() const
{
    if (annotations.empty()) return std::nullopt;
    auto bitmap = AnnotationBitmap::make(extend.width, extend.height);
    if (!bitmap) return std::nullopt;
    for (const AnnotationAttributes& annotation : annotations) {
        const std::size_t needed = valuesNeeded(annotation.type);
        // This test just writes the log entry; draw makes its own check and skips the annotation.
        // Too few values are skipped without an entry, and kinds that need 0 values count as
        // finite, so they are not reported either.
        if (annotation.values.size() >= needed && !hasFiniteValues(annotation, needed))
            wren::AppLogger::info("annotation " + std::string(toText(annotation.type))
                                  + " skipped: its values are not all finite");
        draw(annotation, bitmap->painter());
    }
    return bitmap->finish().cropped(extend);
}

} // namespace corvane
