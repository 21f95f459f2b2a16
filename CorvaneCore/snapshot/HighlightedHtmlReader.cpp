#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"

#include "CorvaneCore/snapshot/HtmlEntities.h"

#include <QStringView>

#include <deque>
#include <optional>
#include <vector>

namespace corvane {

std::string errorDescription(HighlightedHtmlError error)
{
    switch (error) {
    case HighlightedHtmlError::endSpanWithoutStart: return "found end span but no start";
    }
    return "unknown highlighted HTML error";
}

std::optional<std::string> errorFailureReason(HighlightedHtmlError)
{
    return std::nullopt;
}

namespace {

// The answer is read as UTF-16 code units in one pass: the tags and the text-run boundary are
// ASCII, so a surrogate pair, or a lone surrogate, is text like any other.
constexpr QStringView openingTagStart = u"<span class=\"";
constexpr QStringView closingTag = u"</span>";

// The end of the text run at `position`: the next "<", or the end of the answer.
qsizetype textRunEnd(const QString& html, qsizetype position)
{
    const qsizetype tag = html.indexOf(u'<', position);
    return tag < 0 ? html.size() : tag;
}

struct OpeningTag {
    QStringView classes;
    qsizetype end = 0;
};

// '<span class="CLASSES">' at `position`, where CLASSES holds no quote.
std::optional<OpeningTag> openingTagAt(const QString& html, qsizetype position)
{
    if (!QStringView(html).sliced(position).startsWith(openingTagStart)) return std::nullopt;
    const qsizetype classesStart = position + openingTagStart.size();
    const qsizetype quote = html.indexOf(u'"', classesStart);
    if (quote < 0 || quote + 1 >= html.size() || html[quote + 1] != u'>') return std::nullopt;
    return OpeningTag{QStringView(html).sliced(classesStart, quote - classesStart), quote + 2};
}

bool closingTagAt(const QString& html, qsizetype position)
{
    return QStringView(html).sliced(position).startsWith(closingTag);
}

} // namespace

std::expected<ClassRangeNode, HighlightedHtmlError> parseHighlightedHtml(const QString& html, QString& text)
{
    ClassRangeNode root;
    // The open spans, innermost last. Once the root is closed a span opened after it belongs to
    // no tree; `detached` keeps it alive until it is closed.
    std::vector<ClassRangeNode*> open{&root};
    std::deque<ClassRangeNode> detached;
    qsizetype position = 0;
    qsizetype end = text.size();

    while (true) {
        if (const qsizetype runEnd = textRunEnd(html, position); runEnd > position) {
            text += decodingHtmlEntities(html.sliced(position, runEnd - position));
            end = text.size();
            position = runEnd;
            continue;
        }
        if (const auto tag = openingTagAt(html, position); tag && !tag->classes.isEmpty()) {
            ClassRangeNode node{tag->classes.trimmed().toString(), end, 0, {}};
            open.push_back(open.empty() ? &detached.emplace_back(std::move(node))
                                        : &open.back()->children.emplace_back(std::move(node)));
            position = tag->end;
            continue;
        }
        if (!closingTagAt(html, position)) {
            text += QStringView(html).sliced(position);
            return root;
        }
        if (open.empty()) return std::unexpected(HighlightedHtmlError::endSpanWithoutStart);
        open.back()->length = end - open.back()->location;
        open.pop_back();
        position += closingTag.size();
    }
}

} // namespace corvane
