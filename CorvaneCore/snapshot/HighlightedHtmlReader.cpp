#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"

#include "CorvaneCore/snapshot/HtmlEntities.h"

#include <QRegularExpression>

#include <deque>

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

QRegularExpressionMatch matchAt(const QRegularExpression& pattern, const QString& html, qsizetype position)
{
    return pattern.match(html, position, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
}

} // namespace

std::expected<ClassRangeNode, HighlightedHtmlError> parseHighlightedHtml(const QString& html, QString& text)
{
    // Compiled once: every snapshot of code reads an answer.
    static const QRegularExpression textRun(QStringLiteral("(?<text>[^<]+)"));
    static const QRegularExpression openingTag(QStringLiteral("<span class=\"(?<classes>[^\"]*)\">"));
    static const QRegularExpression closingTag(QStringLiteral("</span>"));

    ClassRangeNode root;
    // The open spans, innermost last. Once the root is closed a span opened after it belongs to
    // no tree; `detached` keeps it alive until it is closed.
    std::vector<ClassRangeNode*> open{&root};
    std::deque<ClassRangeNode> detached;
    qsizetype position = 0;
    qsizetype end = text.size();

    while (true) {
        if (const auto run = matchAt(textRun, html, position); run.hasMatch()) {
            text += decodingHtmlEntities(run.captured(u"text"));
            end = text.size();
            position = run.capturedEnd(u"text");
            continue;
        }
        if (const auto tag = matchAt(openingTag, html, position);
            tag.hasMatch() && !tag.captured(u"classes").isEmpty()) {
            ClassRangeNode node{tag.captured(u"classes").trimmed(), end, 0, {}};
            open.push_back(open.empty() ? &detached.emplace_back(std::move(node))
                                        : &open.back()->children.emplace_back(std::move(node)));
            position = tag.capturedEnd();
            continue;
        }
        const auto close = matchAt(closingTag, html, position);
        if (!close.hasMatch()) {
            text += html.mid(position);
            return root;
        }
        if (open.empty()) return std::unexpected(HighlightedHtmlError::endSpanWithoutStart);
        open.back()->length = end - open.back()->location;
        open.pop_back();
        position = close.capturedEnd();
    }
}

} // namespace corvane
