#include "CorvaneCore/imaging/AnnotationsEngine.h"

#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "commons/logging/AppLogger.h"

#include <QStringDecoder>

#include <algorithm>

namespace corvane {

namespace {

constexpr double kDefaultFontSize = 13;

bool hasTrait(const Font& font, FontTrait trait)
{
    return std::ranges::find(font.traits, trait) != font.traits.end();
}

struct Layout {
    std::shared_ptr<QTextLayout> layout;
    double width = 0;
    double height = 0;
};

// Lines end only at line feeds; the box is as wide as the widest line.
Layout layOut(const AttributedText& text)
{
    QString string = text.string;
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(string, text.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(text.formats);
    layout->beginLayout();
    constexpr double kUnlimitedWidth = 1e7;
    double y = 0, width = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(kUnlimitedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout->endLayout();
    return {std::move(layout), width, y};
}

QColor toQColor(const RgbaColor& color)
{
    const auto component = [](double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(component(color.red), component(color.green), component(color.blue),
                            component(color.alpha));
}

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
    painter.translate(rect_.minX(), rect_.maxY());
    painter.scale(1, -1);
    painter.setPen(toQColor(color_));
    layout_->draw(&painter, QPointF(0, 0));
    painter.restore();
}

std::optional<AttributedText> AnnotationsEngine::attributedString(const std::string& text, const Font& font)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString string = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) {
        wren::AppLogger::error("cannot create attributed string");
        return std::nullopt;
    }
    QFont qFont(font.name.empty() ? userInterfaceFontFamily() : QString::fromStdString(font.name));
    setFontPixelSize(qFont, font.size > 0 ? font.size : kDefaultFontSize);
    // Qt matches every face with bold and italic, synthesising them where the family has no
    // such face, so asking for the traits cannot fail here.
    if (hasTrait(font, FontTrait::bold)) qFont.setBold(true);
    if (hasTrait(font, FontTrait::italic)) qFont.setItalic(true);
    return AttributedText{std::move(string), qFont, font.color.rgba, {}};
}

ImageRect AnnotationsEngine::textFrame(const AttributedText& text, const ImagePoint& at)
{
    const Layout layout = layOut(text);
    return {at.x, at.y, layout.width, layout.height};
}

AnnotationTextFrame AnnotationsEngine::ctFrame(const AttributedText& text, const ImagePoint& at)
{
    Layout layout = layOut(text);
    return AnnotationTextFrame(std::move(layout.layout), {at.x, at.y, layout.width, layout.height}, text.color);
}

} // namespace corvane
