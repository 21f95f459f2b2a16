#include "platform/graphics/AttributedText.h"

#include <algorithm>

namespace corvane {

UnwrappedTextLayout layOutUnwrapped(const AttributedText& text)
{
    QString string = text.string;
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(string, text.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(text.formats);
    layout->beginLayout();
    // Lines end only at line separators; the width is the natural width of the widest line.
    constexpr double kUnlimitedWidth = 1e7;
    double y = 0, width = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(kUnlimitedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    // Only now is the widest line known: move the shorter lines across it.
    if (text.alignment.testAnyFlags(Qt::AlignHCenter | Qt::AlignRight)) {
        const double share = text.alignment.testFlag(Qt::AlignHCenter) ? 0.5 : 1.0;
        for (int index = 0; index < layout->lineCount(); ++index) {
            QTextLine line = layout->lineAt(index);
            line.setPosition(QPointF((width - line.naturalTextWidth()) * share, line.y()));
        }
    }
    layout->endLayout();
    return {std::move(layout), width, y};
}

} // namespace corvane
