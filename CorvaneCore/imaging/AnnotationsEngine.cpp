/*
 * Turns annotation text into a string with a font, measures it and draws it. attributedString
 * decodes the bytes and picks the font; textFrame and ctFrame both lay its result out with
 * layOutUnwrapped, so the measured box and the drawn one match.
 */
#include "CorvaneCore/imaging/AnnotationsEngine.h"

#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/NamedFont.h"
#include "platform/graphics/QtColor.h"

#include <QStringDecoder>

#include <algorithm>

namespace corvane {

namespace {

constexpr double kDefaultFontSize = 13;

} // namespace

AnnotationTextFrame::AnnotationTextFrame(std::shared_ptr<QTextLayout> layout, const ImageRect& rect,
                                         const RgbaColor& color)
    : layout_(std::move(layout)), rect_(rect), color_(color)
{
}

void AnnotationTextFrame::draw(QPainter& painter) const
{
    if (!layout_) return;
    painter.save();
    // Puts the origin at the top left corner of the box before y is flipped. For a box from y 20
    // to 50, local 0 is canvas 50 and local 30 is canvas 20.
    painter.translate(rect_.minX(), rect_.maxY());
    painter.scale(1, -1);
    painter.setPen(toQColor(color_));
    layout_->draw(&painter, QPointF(0, 0));
    painter.restore();
}

std::optional<AttributedText> AnnotationsEngine::attributedString(const std::string& text, const Font& font)
{
    // Stateless makes a sequence cut off at the end of the text an error instead of bytes kept for
    // a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result becomes a QString, so this must happen before hasError
    // is asked.
    QString string = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) {
        wren::AppLogger::error("cannot create attributed string");
        return std::nullopt;
    }
    QFont qFont = namedFont(font.name.empty() ? userInterfaceFontFamily() : QString::fromStdString(font.name));
    setFontPixelSize(qFont, font.size > 0 ? font.size : kDefaultFontSize);
    // Qt matches every face with bold and italic, synthesising them where the family has no
    // such face, so asking for the traits cannot fail here.
    if (font.has(FontTrait::bold)) qFont.setBold(true);
    if (font.has(FontTrait::italic)) qFont.setItalic(true);
    return AttributedText{std::move(string), qFont, font.color.rgba, {}};
}

ImageRect AnnotationsEngine::textFrame(const AttributedText& text, const ImagePoint& at)
{
    const UnwrappedTextLayout laidOut = layOutUnwrapped(text);
    return {at.x, at.y, laidOut.width, laidOut.height};
}

AnnotationTextFrame AnnotationsEngine::ctFrame(const AttributedText& text, const ImagePoint& at)
{
    UnwrappedTextLayout laidOut = layOutUnwrapped(text);
    return AnnotationTextFrame(std::move(laidOut.layout), {at.x, at.y, laidOut.width, laidOut.height}, text.color);
}

} // namespace corvane
