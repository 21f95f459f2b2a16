#include "CorvaneCore/snapshot/CodeTextExtent.h"

#include "CorvaneCore/snapshot/CodeTextFrame.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {
namespace {

// The advances of the ASCII characters, and the narrowest printable one for everything else.
struct ExtentAdvances {
    std::array<double, 128> ascii{};
    double other = 0;

    explicit ExtentAdvances(const QFontMetricsF& metrics)
    {
        other = metrics.horizontalAdvance(QLatin1Char(' '));
        for (int c = 32; c < 127; ++c) {
            ascii[c] = metrics.horizontalAdvance(QLatin1Char(static_cast<char>(c)));
            if (c > 32) other = std::min(other, ascii[c]);
        }
    }

    double of(char16_t c) const
    {
        if (c < 128) return ascii[c]; // control characters take no room
        // The second half of a surrogate pair and combining marks add nothing to the first half.
        if (QChar::isLowSurrogate(c) || (c >= 0x0300 && c <= 0x036F)) return 0;
        return other;
    }
};

} // namespace

wren::Size estimatedCodeTextSize(const QString& text, const QFont& font)
{
    if (text.isEmpty()) return {0, 0};
    const QFontMetricsF metrics(font, CodeTextFrame::layoutDevice());
    // A line with its leading, rounded up to whole units as the layout stacks them.
    const double lineHeight = std::ceil(metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading()));
    const ExtentAdvances advances(metrics);

    qsizetype lines = 0;
    double widest = 0;
    double x = 0;      // the pen on the current line
    bool open = false; // the current paragraph holds characters
    const auto endLine = [&] {
        widest = std::max(widest, x);
        x = 0;
        ++lines;
    };
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype index = 0, size = text.size(); index < size; ++index) {
        const char16_t c = characters[index];
        switch (c) {
        case u'\r':
            if (index + 1 < size && characters[index + 1] == u'\n') ++index;
            [[fallthrough]];
        case u'\n':
        case QChar::ParagraphSeparator:
            endLine();
            open = false;
            continue;
        case QChar::LineSeparator:
            endLine();
            open = true;
            continue;
        case u'\t':
            x = (std::floor(x / CodeTextFrame::tabStopDistance) + 1) * CodeTextFrame::tabStopDistance;
            open = true;
            continue;
        default:
            x += advances.of(c);
            open = true;
        }
    }
    // A line break at the very end adds no empty line.
    if (open) endLine();
    return {widest, static_cast<double>(lines) * lineHeight};
}

} // namespace corvane
