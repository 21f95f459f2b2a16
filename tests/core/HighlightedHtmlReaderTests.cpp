#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"
#include "CorvaneCore/snapshot/HtmlEntities.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane {
namespace {

// "classes[location,length]" for each node below the root, children in parentheses.
std::string outline(const std::vector<ClassRangeNode>& nodes)
{
    std::string text;
    for (const auto& node : nodes) {
        if (!text.empty()) text += ' ';
        text += node.classes.toStdString() + '[' + std::to_string(node.location) + ',' +
                std::to_string(node.length) + ']';
        if (!node.children.empty()) text += '(' + outline(node.children) + ')';
    }
    return text;
}

TEST(HighlightedHtmlReader, ReadsTextRunsAndSpans)
{
    const struct {
        QString html;
        QString text;
        std::string spans;
    } cases[] = {
        {"", "", ""},
        {"plain &amp; text", "plain & text", ""},
        {"<span class=\"a\">x</span>y", "xy", "a[0,1]"},
        {"<span class=\"a\">x<span class=\"b c\">yz</span></span>!", "xyz!", "a[0,3](b c[1,2])"},
        {"<span class=\"a\"></span><span class=\"b\">x</span>", "x", "a[0,0] b[0,1]"},
        // Ranges count UTF-16 code units of the decoded text.
        {QString::fromUtf8("<span class=\"a\">\U0001F600&lt;</span>&#x1F600;<span class=\"b\">c</span>"),
         QString::fromUtf8("\U0001F600<\U0001F600c"), "a[0,3] b[5,1]"},
        // A class list is trimmed and kept as written, references and markup characters included.
        {"<span class=\" a b \">x</span>", "x", "a b[0,1]"},
        {"<span class=\"a&amp;b\">x</span>", "x", "a&amp;b[0,1]"},
        {"<span class=\"a>b\">x</span>", "x", "a>b[0,1]"},
        {"<span class=\"a\nb\">x</span>", "x", "a\nb[0,1]"},
        // A span left open covers nothing.
        {"<span class=\"a\">xy", "xy", "a[0,0]"},
        // References cut by a tag are not references.
        {"&am<span class=\"a\">p;</span>", "&amp;", "a[3,2]"},
        // From the first tag that is not read, the rest is text as it stands.
        {"a<b>c</b>", "a<b>c</b>", ""},
        {"x<span class=\"\">y</span>", "x<span class=\"\">y</span>", ""},
        {"<span class=\"a\">x</span><span class=\"b\"y</span>", "x<span class=\"b\"y</span>", "a[0,1]"},
        {"<span class=\"a\">x</span><span class=\"b", "x<span class=\"b", "a[0,1]"},
        {"<SPAN class=\"a\">x</SPAN>", "<SPAN class=\"a\">x</SPAN>", ""},
        {"<span class=\"a\">x</span >&lt;", "x</span >&lt;", "a[0,0]"},
        // One closing tag too many closes the root; a span opened after it belongs to no tree.
        {"x</span><span class=\"a\">y</span>z", "xyz", ""},
    };
    for (const auto& c : cases) {
        QString text;
        const auto root = parseHighlightedHtml(c.html, text);
        ASSERT_TRUE(root.has_value()) << c.html.toStdString();
        EXPECT_EQ(text, c.text) << c.html.toStdString();
        EXPECT_EQ(outline(root->children), c.spans) << c.html.toStdString();
    }
}

TEST(HighlightedHtmlReader, TextIsAppendedAndRangesCountFromItsStart)
{
    QString text = "ab";
    const auto root = parseHighlightedHtml("<span class=\"k\">c</span>", text);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(outline(root->children), "k[2,1]");
}

TEST(HighlightedHtmlReader, SecondClosingTagTooManyFailsWithTheTextReadSoFar)
{
    QString text;
    const auto root = parseHighlightedHtml("<span class=\"k\">a</span>b</span></span>c", text);
    ASSERT_FALSE(root.has_value());
    EXPECT_EQ(root.error(), HighlightedHtmlError::endSpanWithoutStart);
    EXPECT_EQ(text, "ab");
}

// The engine's strings are UTF-16 and may hold a lone surrogate: it is text like any other, and
// the tags and references around it are still read.
TEST(HighlightedHtmlReader, LoneSurrogatesAreText)
{
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QString html = "<span class=\"a\">x";
    html += high;
    html += "&lt;</span><span class=\"b";
    html += low;
    html += "\">&amp;</span>";
    QString expected = "x";
    expected += high;
    expected += "<&";
    QString text;
    const auto root = parseHighlightedHtml(html, text);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(text, expected);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[1].classes, QString("b") + low);
    EXPECT_EQ(root->children[0].location, 0);
    EXPECT_EQ(root->children[0].length, 3);
    EXPECT_EQ(root->children[1].location, 3);
    EXPECT_EQ(root->children[1].length, 1);
}

// U+FEFF is a character like any other here, not a byte-order mark to drop.
TEST(HtmlEntities, ZeroWidthNoBreakSpaceIsDecoded)
{
    EXPECT_EQ(decodingHtmlEntities("&#xFEFF;a&#65279;"), QString(QChar(0xFEFF)) + "a" + QChar(0xFEFF));
}

// A model of a highlighted answer, written out as HTML, beside the text and the spans that a
// reader must find in it, worked out from the model itself.
struct ModelSpan {
    std::string classes;
    std::vector<ModelSpan> children;
    QString html; // the run before, between and after the children, in the answer's form
    QString text; // the same runs decoded
};

struct Reference {
    QString html;
    QString text;
    std::string spans;
};

// Writes `span` into `answer`; returns the outline of the span.
std::string writeSpan(const ModelSpan& span, Reference& answer)
{
    const qsizetype location = answer.text.size();
    answer.html += QString::fromStdString("<span class=\"" + span.classes + "\">") + span.html;
    answer.text += span.text;
    std::string inner;
    for (const auto& child : span.children) {
        if (!inner.empty()) inner += ' ';
        inner += writeSpan(child, answer);
        answer.html += span.html;
        answer.text += span.text;
    }
    answer.html += "</span>";
    std::string outline = span.classes + '[' + std::to_string(location) + ',' +
                          std::to_string(answer.text.size() - location) + ']';
    if (!inner.empty()) outline += '(' + inner + ')';
    return outline;
}

// Over 20,000 lines of C-like code: a function span around each block of ten statements, which
// hold nested spans, references, surrogate pairs and plain runs.
Reference longAnswer()
{
    const struct {
        QString html;
        QString text;
    } runs[] = {
        {"if (a &lt; b) ", "if (a < b) "},
        {"&quot;x &amp;&amp; y&quot;", "\"x && y\""},
        {QString::fromUtf8("// \U0001F600 &#x27;ok&#39;\n"), QString::fromUtf8("// \U0001F600 'ok'\n")},
        {" = ", " = "},
        {"&nbsp;&copy;\n", QString::fromUtf8("\u00A0\u00A9\n")},
    };
    Reference answer;
    std::string spans;
    for (int block = 0; block < 2000; ++block) {
        ModelSpan function{"hljs-function", {}, "\n", "\n"};
        for (int line = 0; line < 10; ++line) {
            const auto& run = runs[(block + line) % 5];
            ModelSpan statement{"hljs-keyword", {}, run.html, run.text};
            if (line % 3 == 0) statement.children.push_back({"hljs-string", {{"hljs-subst", {}, "&lt;", "<"}}, "&gt;", ">"});
            function.children.push_back(statement);
        }
        if (!spans.empty()) spans += ' ';
        spans += writeSpan(function, answer);
        answer.html += runs[(block + 2) % 5].html;
        answer.text += runs[(block + 2) % 5].text;
    }
    answer.spans = spans;
    return answer;
}

TEST(HighlightedHtmlReader, LongAnswerGivesTheRangesOfItsModel)
{
    const Reference expected = longAnswer();
    ASSERT_GE(expected.text.count(u'\n'), 20000);
    QString text;
    const auto root = parseHighlightedHtml(expected.html, text);
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(text == expected.text) << "the texts differ from character "
                                       << std::ranges::mismatch(text, expected.text).in1 - text.begin();
    const std::string spans = outline(root->children);
    EXPECT_EQ(spans.size(), expected.spans.size());
    EXPECT_TRUE(spans == expected.spans) << "the spans differ from character "
                                         << std::ranges::mismatch(spans, expected.spans).in1 - spans.begin();
}

} // namespace
} // namespace corvane
