/*
 * Splits highlighted text into paragraphs, lays each one out once, and keeps the layouts with
 * their distances from the top and the size of the whole block. Drawing reuses those layouts, so
 * measuring and painting agree. Formats count offsets from the start of the whole text while a
 * layout counts from its own paragraph, so they are clipped and shifted on the way.
 */
#include "CorvaneCore/snapshot/CodeTextFrame.h"

#include <QImage>
#include <QTextOption>

#include <algorithm>

namespace corvane {
namespace {

struct ParagraphRange {
    qsizetype start = 0;
    qsizetype length = 0;
    // Stays -1 only for a last paragraph that no separator ends. Such a paragraph holds text, so
    // an empty one has an offset to take its font from.
    qsizetype separator = -1; // the offset of the separator that ends it, when there is one
};

// Paragraphs end at LF, CR, CR LF and the paragraph separator; the empty paragraph after a
// final separator is dropped.
std::vector<ParagraphRange> paragraphRanges(const QString& string)
{
    std::vector<ParagraphRange> ranges;
    qsizetype start = 0;
    for (qsizetype index = 0; index < string.size(); ++index) {
        const QChar c = string[index];
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator) continue;
        ranges.push_back({start, index - start, index});
        // CR LF is one separator: "a\r\nb" gives {0, 1, 1} and {3, 1, -1}. Without the skip, the
        // LF would add an empty paragraph.
        if (c == u'\r' && index + 1 < string.size() && string[index + 1] == u'\n') ++index;
        start = index + 1;
    }
    if (start < string.size()) ranges.push_back({start, string.size() - start, -1});
    return ranges;
}

QList<QTextLayout::FormatRange> formatsWithin(const HighlightedText& text, const ParagraphRange& range)
{
    QList<QTextLayout::FormatRange> formats;
    const auto end = range.start + range.length;
    for (const auto& format : text.formats) {
        const auto from = std::max<qsizetype>(format.start, range.start);
        const auto to = std::min<qsizetype>(format.start + format.length, end);
        // A format outside the paragraph ends here. One over 2 to 8 in a paragraph over 5 to 10
        // becomes start 0, length 3.
        if (from >= to) continue;
        formats.append({static_cast<int>(from - range.start), static_cast<int>(to - from), format.format});
    }
    return formats;
}

} // namespace

QPaintDevice* CodeTextFrame::layoutDevice()
{
    // One pixel is enough, since layouts only take the resolution from it.
    static QImage device(1, 1, QImage::Format_RGBA8888_Premultiplied);
    return &device;
}

CodeTextFrame::CodeTextFrame(const HighlightedText& text)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabStopDistance);
    double top = 0;
    double width = 0;
    for (const auto& range : paragraphRanges(text.string)) {
        // An empty line takes the height of the font at its line break.
        const auto fontPosition = range.length > 0 ? range.start : range.separator;
        auto layout = std::make_unique<QTextLayout>(text.string.mid(range.start, range.length),
                                                    text.formatAt(fontPosition).font(), layoutDevice());
        layout->setTextOption(option);
        layout->setFormats(formatsWithin(text, range));
        double height = 0;
        layout->beginLayout();
        for (auto line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            // Only has to exceed real lines; the block's width comes from the natural text width.
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, height));
            height += line.height();
            width = std::max(width, line.naturalTextWidth());
        }
        layout->endLayout();
        paragraphs_.push_back({std::move(layout), top});
        top += height;
    }
    size_ = {width, top};
}

CodeTextFrame::~CodeTextFrame() = default;

void CodeTextFrame::draw(QPainter& painter, const wren::Rect& rect) const
{
    if (paragraphs_.empty()) return;
    const auto r = rect.standardized();
    // A block larger than the rectangle overhangs equally on both sides, as nothing here clips or
    // scales it.
    const double x = r.origin.x + (r.size.width - size_.width) * 0.5;
    const double y = r.origin.y + (r.size.height - size_.height) * 0.5;
    painter.save();
    // Text runs top-down: draw it in a local frame whose origin is the block's top-left corner.
    painter.translate(x, y + size_.height);
    painter.scale(1, -1);
    for (const auto& paragraph : paragraphs_) paragraph.layout->draw(&painter, QPointF(0, paragraph.top));
    painter.restore();
}

} // namespace corvane
