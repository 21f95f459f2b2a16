#include "Corvane/settings/SubtitleTextLimit.h"
#include "Corvane/timeline/SubtitleSettingsView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr qsizetype limit = maximumSubtitleTextLength;

// The text is edited in the monospaced system font at the size of regular controls.
TEST(SubtitleSettingsViewTest, TheTextIsEditedInAMonospacedFontOfRegularSize)
{
    SubtitleSettingsView view;
    const QFont font = view.textView()->font();
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Normal);
    const QFontMetricsF metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
}

// The editor's text never grows past what a subtitle holds. What is pasted or typed beyond it is
// cut (a paste before the editor lays it out), the rest of the text stays, and a line under the
// editor says so; what fits is taken whole and says nothing.
TEST(SubtitleSettingsViewTest, TextPastTheLimitIsCutAndTheEditorSaysSo)
{
    const struct Case {
        const char* name;
        QString before;        // the text, the cursor at its end
        QString pasted;        // none: one character typed instead
        QString expected;      // the text afterwards
        bool cut;
    } cases[] = {
        {"a paste that fits", QStringLiteral("ab"), QString(limit - 2, QChar('x')),
         QStringLiteral("ab") + QString(limit - 2, QChar('x')), false},
        {"a paste of megabytes", QStringLiteral("ab"), QString(10'000'000, QChar('x')),
         QStringLiteral("ab") + QString(limit - 2, QChar('x')), true},
        {"a paste cut before a pair it would split", QString(limit - 2, QChar('a')),
         QStringLiteral("b") + QString::fromUtf8("\U0001F600") + QStringLiteral("c"),
         QString(limit - 2, QChar('a')) + QStringLiteral("b"), true},
        {"a paste into a full text", QString(limit, QChar('a')), QStringLiteral("b"), QString(limit, QChar('a')), true},
        {"a key typed into a full text", QString(limit, QChar('a')), QString(), QString(limit, QChar('a')), true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        SubtitleSettingsView view;
        QPlainTextEdit& editor = *view.textView();
        editor.setPlainText(each.before);
        editor.moveCursor(QTextCursor::End);
        if (each.pasted.isNull()) {
            QTest::keyClick(&editor, Qt::Key_Z);
        } else {
            QApplication::clipboard()->setText(each.pasted);
            editor.paste();
        }
        EXPECT_EQ(editor.toPlainText().size(), each.expected.size());
        EXPECT_EQ(editor.toPlainText(), each.expected);
        EXPECT_EQ(!view.cutNotice()->isHidden(), each.cut);
        EXPECT_EQ(view.cutNotice()->text(), subtitleTextCutMessage());
    }
}

// A key typed in the middle of a full text takes its own place: the text after the cursor stays.
TEST(SubtitleSettingsViewTest, TypingInTheMiddleCutsWhatWasTyped)
{
    SubtitleSettingsView view;
    QPlainTextEdit& editor = *view.textView();
    editor.setPlainText(QString(limit - 1, QChar('a')) + QStringLiteral("E"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(5);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Z);
    EXPECT_EQ(editor.toPlainText(), QString(limit - 1, QChar('a')) + QStringLiteral("E"));
    EXPECT_FALSE(view.cutNotice()->isHidden());
}

TEST(SubtitleSettingsViewTest, TheCutTextIsWhatTheEndOfEditingHandsOn)
{
    SubtitleSettingsView view;
    QString handed;
    view.onSettingsUpdate = [&](SubtitleSettingsView& ended) { handed = ended.textView()->toPlainText(); };
    QApplication::clipboard()->setText(QString(limit + 10, QChar('x')));
    view.textView()->paste();
    view.textDidEndEditing();
    EXPECT_EQ(handed.size(), limit);
}

TEST(SubtitleTextLimitTest, CutsNeverSplitAPair)
{
    EXPECT_EQ(subtitleTextWithinLimit(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(subtitleTextWithinLimit(QString(limit + 1, QChar('a'))).size(), limit);
    const QString pairAcross = QString(limit - 1, QChar('a')) + QString::fromUtf8("\U0001F600");
    EXPECT_EQ(subtitleTextWithinLimit(pairAcross), QString(limit - 1, QChar('a')));
}

} // namespace
} // namespace corvane
