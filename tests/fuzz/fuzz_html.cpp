// Feeds arbitrary answers to the reader of the highlighter's HTML, read both as UTF-8 and as raw
// UTF-16 code units (so that unpaired surrogates reach it, as they can from the script engine).
// A read never fails on anything but a closing tag too many; every span lies inside the text, in
// order; and text already present only moves the ranges along.
#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"
#include "CorvaneCore/snapshot/HtmlEntities.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

void checkSpans(const std::vector<corvane::ClassRangeNode>& spans, qsizetype textSize)
{
    qsizetype previous = 0;
    for (const auto& span : spans) {
        check(span.location >= previous && span.length >= 0 && span.location + span.length <= textSize);
        previous = span.location;
        checkSpans(span.children, textSize);
    }
}

bool sameShifted(const std::vector<corvane::ClassRangeNode>& spans, const std::vector<corvane::ClassRangeNode>& shifted,
                 qsizetype by)
{
    if (spans.size() != shifted.size()) return false;
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (spans[i].classes != shifted[i].classes || spans[i].location + by != shifted[i].location
            || spans[i].length != shifted[i].length || !sameShifted(spans[i].children, shifted[i].children, by))
            return false;
    return true;
}

void read(const QString& html)
{
    QString text;
    const auto root = corvane::parseHighlightedHtml(html, text);
    // References only shrink; the rest of an answer that cannot be read is kept as it stands.
    check(text.size() <= html.size());
    if (!root) {
        check(root.error() == corvane::HighlightedHtmlError::endSpanWithoutStart && html.contains(u"</span>"));
        return;
    }
    checkSpans(root->children, text.size());

    const QString before = QStringLiteral("ab\U0001F600");
    QString appended = before;
    const auto again = corvane::parseHighlightedHtml(html, appended);
    check(again.has_value() && appended == before + text && sameShifted(root->children, again->children, before.size()));

    if (!html.contains(u'&')) check(corvane::decodingHtmlEntities(html) == html);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    read(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    if (!units.isEmpty()) std::memcpy(units.data(), data, size / 2 * 2);
    read(units);
    return 0;
}
