#include "Corvane/presets/WindowMenuTitle.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace corvane {
namespace {

bool isDirectionControl(char32_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isBreakOrTab(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

QString withoutControls(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (isBreakOrTab(c))
            kept += QLatin1Char(' ');
        else if (!isDirectionControl(c) && QChar::category(c) != QChar::Other_Control)
            kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

// The text cut after maxMenuTitleLength - 1 characters as the eye counts them (a letter with its
// accents, an emoji with its joiners), then an ellipsis.
QString elided(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0, cut = -1;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == maxMenuTitleLength - 1) cut = graphemes.position();
        if (count > maxMenuTitleLength) return text.left(cut) + QChar(0x2026);
    }
    return text;
}

} // namespace

QString windowMenuTitle(const std::string& title)
{
    // Invalid UTF-8 decodes to replacement characters, shown as such.
    QString shown = elided(withoutControls(QString::fromStdString(title)));
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace corvane
