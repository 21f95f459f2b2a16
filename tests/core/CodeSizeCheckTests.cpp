// Sizing a code snapshot before its text is highlighted: the estimate of the text's extent, and
// the refusal of a text whose snapshot would pass the canvas limit.
#include "CorvaneCore/snapshot/CodeTextExtent.h"
#include "CorvaneCore/snapshot/CodeTextFrame.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

SnapshotAttributes codeLook()
{
    SnapshotAttributes attributes;
    attributes.drawBackground = true;
    attributes.textAttributes.language = "cpp";
    attributes.textAttributes.padding = Padding(16);
    attributes.imageAttributes.padding = Padding(32);
    return attributes;
}

QFont codeFont(const SnapshotAttributes& attributes) { return SnapshotFactory::codeFont(attributes); }

wren::Size laidOutSize(const QString& text, const SnapshotAttributes& attributes)
{
    const CodeTextFrame frame(
        SnapshotFactory::attributedCode(text, attributes.textAttributes, attributes.resolvedThemeAttributes()));
    return frame.suggestedSize();
}

TEST(CodeTextExtent, AgreesWithTheHighlightedLayout)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"code", QStringLiteral("int main() {\n    return value(\"text\") + 42; // done\n}\n")},
        {"no final break", QStringLiteral("auto x = 1;\nauto longer_name = x * 2;")},
        {"tabs", QStringLiteral("\tint a;\n\t\tint b = a;\nx\ty\tz\n")},
        {"trailing white space", QStringLiteral("int a;      \nint b;\t\t\n   \n")},
        {"empty lines and CR LF", QStringLiteral("\r\n\r\nint a;\r\rint b;\n\n")},
        {"line and paragraph separators", QStringLiteral("int a;\u2028int bb;\u2029int ccc;")},
        {"one long line", QString(QStringLiteral("x+")).repeated(2000)},
        {"Latin-1 letters", QStringLiteral("// café, naïve, déjà vu\nint été = 1;\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double size : {0.0, 20.0}) {
            SnapshotAttributes attributes = codeLook();
            attributes.textAttributes.fontSize = size;
            const wren::Size estimate = estimatedCodeTextSize(c.text, codeFont(attributes));
            const wren::Size laidOut = laidOutSize(c.text, attributes);
            EXPECT_NEAR(estimate.width, laidOut.width, 0.5) << "font size " << size;
            EXPECT_NEAR(estimate.height, laidOut.height, 0.5) << "font size " << size;
        }
    }
    EXPECT_EQ(estimatedCodeTextSize(QString(), codeFont(codeLook())), (wren::Size{0, 0}));
}

// Characters that the code font lacks are drawn by wider fonts: the estimate must not pass the
// layout, or a text that fits would be refused.
TEST(CodeTextExtent, StaysUnderTheLayoutForCharactersTheFontLacks)
{
    const QString text = QStringLiteral("// 漢字のコメント 😀\nint 変数 = 1;\n");
    const wren::Size estimate = estimatedCodeTextSize(text, codeFont(codeLook()));
    const wren::Size laidOut = laidOutSize(text, codeLook());
    EXPECT_LE(estimate.width, laidOut.width + 0.5);
    EXPECT_LE(estimate.height, laidOut.height + 0.5);
    EXPECT_GT(estimate.width, 0);
}

TEST(CodeSizeCheck, RefusesWhatWouldPassTheCanvasLimitWithTheLimitsMessage)
{
    const SnapshotAttributes look = codeLook();
    const QFont font = codeFont(look);
    const double lineHeight = estimatedCodeTextSize(QStringLiteral("x"), font).height;
    const double advance = estimatedCodeTextSize(QStringLiteral("xx"), font).width / 2;
    // Line counts and lengths that pass the limit with a canvas as wide (or as tall) as one line.
    const qsizetype tooManyLines = qsizetype(maximumCanvasArea / (lineHeight * 80 * advance)) + 1;
    const qsizetype tooLongLine = qsizetype(maximumCanvasArea / (lineHeight * advance)) + 1;
    const struct {
        const char* name;
        QString text;
        bool refused;
    } cases[] = {
        {"a few lines", QStringLiteral("int main() {\n    return 0;\n}\n"), false},
        {"many lines that fit", QString(QString(80, u'x') + u'\n').repeated(tooManyLines / 4), false},
        {"too many lines", QString(QString(80, u'x') + u'\n').repeated(tooManyLines), true},
        {"too many empty lines", QString(tooManyLines * 80, u'\n'), true},
        {"a line too long", QString(tooLongLine, u'x'), true},
        {"a line too long between short ones", QStringLiteral("int a;\n") + QString(tooLongLine, u'x') + QStringLiteral("\nint b;\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = SnapshotFactory::checkCodeSize(c.text, look);
        EXPECT_EQ(checked.has_value(), !c.refused);
        if (checked) continue;
        EXPECT_EQ(checked.error().code, SnapshotError::Code::canvasTooLarge);
        EXPECT_GT(checked.error().canvas.width * checked.error().canvas.height, maximumCanvasArea);
        const std::string message = errorDescription(checked.error());
        EXPECT_TRUE(message.starts_with("The snapshot would be ")) << message;
        EXPECT_TRUE(message.ends_with("; at most 268435456 pixels can be rendered.")) << message;
        // The factory refuses it with the same error, before highlighting it.
        const auto image = SnapshotFactory(look).snapshotImage(c.text);
        ASSERT_FALSE(image.has_value());
        EXPECT_EQ(image.error().canvas, checked.error().canvas);
        EXPECT_FALSE(SnapshotFactory::renderText(c.text, look).has_value());
    }
}

// The room around the text counts: a look with more of it refuses a text that a bare one takes.
TEST(CodeSizeCheck, CountsTheRoomAroundTheText)
{
    SnapshotAttributes bare = codeLook();
    bare.textAttributes.padding = Padding(0);
    bare.imageAttributes.padding = Padding(0);
    const QFont font = codeFont(bare);
    const double lineHeight = estimatedCodeTextSize(QStringLiteral("x"), font).height;
    const double lineWidth = estimatedCodeTextSize(QString(100, u'x'), font).width;
    // Just under the limit without any room.
    const qsizetype lines = qsizetype(maximumCanvasArea / (std::ceil(lineWidth) * lineHeight)) - 2;
    const QString text = QString(QString(100, u'x') + u'\n').repeated(lines);
    EXPECT_TRUE(SnapshotFactory::checkCodeSize(text, bare).has_value());

    SnapshotAttributes padded = bare;
    padded.imageAttributes.padding = Padding(200);
    const auto refused = SnapshotFactory::checkCodeSize(text, padded);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().canvas.width, std::trunc(lineWidth) + 400);
}

// A size request scales the snapshot into its canvas, but the text is still highlighted and laid
// out at its own size first: a text too large for that is refused as well.
TEST(CodeSizeCheck, ASizeRequestDoesNotLetATextTooLargeToLayOutThrough)
{
    SnapshotAttributes look = codeLook();
    const QFont font = codeFont(look);
    const double lineHeight = estimatedCodeTextSize(QStringLiteral("x"), font).height;
    const double lineWidth = estimatedCodeTextSize(QString(80, u'x'), font).width;
    const qsizetype tooManyLines = qsizetype(maximumCanvasArea / (lineHeight * lineWidth)) + 1;
    const QString text = QString(QString(80, u'x') + u'\n').repeated(tooManyLines);
    look.imageSize = "w=1200,h=630";
    const auto refused = SnapshotFactory::checkCodeSize(text, look);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, SnapshotError::Code::canvasTooLarge);
    EXPECT_TRUE(SnapshotFactory::checkCodeSize(QStringLiteral("int a;\n"), look).has_value());
}

} // namespace
} // namespace corvane
