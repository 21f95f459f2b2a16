/*
 * Checks a text annotation on the overlay: where it sits, what a press grabs, how a drag changes
 * its stored origin, and the life of the plain text editor that a double click opens. The fixture
 * holds one entity at half scale with a fake host, and its onSelfupdate callback counts the
 * reports and keeps the text reported. The editor tests open the editor, change the text, end the
 * edit, then compare the stored text with the count. A closed editor is hidden at once but deleted
 * later, so a test that expects it gone must first run the deferred deletes.
 */
#include "Corvane/annotations/TextEntity.h"

#include "Corvane/settings/AnnotationTextLimit.h"
#include "tests/annotations/EntityTestDoubles.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace {

using testing::FakeEntityHost;
using testing::offsetContent;
using testing::RecordingEntityPainter;

// Shown at half scale: a 200 x 80 text of 40-unit type covers 100 x 40 overlay points.
EntityContentsRects halfScale()
{
    EntityContentsRects rects;
    rects.imageRect = {0, 0, 800, 600};
    rects.contentRect = offsetContent;
    rects.transform = QTransform::fromScale(0.5, 0.5);
    return rects;
}

// The event carries no text, so the editor has just the key and the modifiers to go by. sendEvent
// handles the press before it returns, so the caller can check the result on its next line.
void sendKey(QWidget* editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(editor, &press);
}

// deleteLater() takes effect when its event is delivered, and no event loop runs in these tests.
// The null receiver delivers the pending deletes of all objects, not those of one editor.
void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class TextEntityTest : public ::testing::Test {
protected:
    TextEntityTest()
    {
        // The text's origin at (0.25, 0.25): (190, 130) on the overlay.
        text = std::make_unique<TextEntity>(1000, QStringLiteral("Hello"), wren::Point{0.25, 0.25}, wren::Size{200, 80}, 40);
        text->setContentRects(halfScale());
        text->setContentRect(offsetContent);
        // The text is copied during the call, so a report sent before the new text is stored would
        // leave the old text in `reported`.
        text->onSelfupdate = [this](BaseEntity& entity) {
            ++selfUpdates;
            reported = static_cast<TextEntity&>(entity).text;
        };
    }
    ~TextEntityTest() override
    {
        // The entity goes first, while the host's overlay still exists. That also closes an editor
        // the test left open, and the line below then deletes it.
        text.reset();
        runDeferredDeletes();
    }

    // Returns null when no editor opened. EXPECT is used because ASSERT needs a void function, so
    // callers check the pointer themselves.
    QPlainTextEdit* openEditor()
    {
        // The 2 is the click count, and (200, 140) lies in the text's area, which runs from (190,
        // 130) to (290, 170).
        EXPECT_FALSE(text->mouseUp({2, {}}, host, {200, 140}));
        return text->textfield();
    }

    FakeEntityHost host;
    std::unique_ptr<TextEntity> text;
    int selfUpdates = 0;
    QString reported;
};

TEST_F(TextEntityTest, PlacesItsHandleAndAreaOnTheScaledContent)
{
    // The handle is 11 points wide around the text's origin: 185 + 5 = 190 and 125 + 5 = 130, with
    // 5 more points on the far side.
    EXPECT_EQ(text->origin, (wren::Rect{185, 125, 11, 11}));
    EXPECT_EQ(text->selectionRect, (wren::Rect{190, 130, 100, 40}));
    EXPECT_EQ(text->editorFontSize(), 20);
}

// Handle and area both answer Anchor::inside. (186, 126) is in the handle but left of and above
// the area. The area excludes its far edges: 190 + 100 = 290 and 130 + 40 = 170 are already
// outside.
TEST_F(TextEntityTest, TheHandleOrTheAreaGrabTheWholeText)
{
    struct Case {
        const char* name;
        wren::Point point;
        std::optional<Anchor> expected;
    } cases[] = {
        {"the handle outside the area", {186, 126}, Anchor::inside},
        {"the area", {250, 150}, Anchor::inside},
        {"the area's far corner is outside", {290, 170}, std::nullopt},
        {"elsewhere", {100, 100}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text->hitTest(c.point), c.expected) << c.name;
}

TEST_F(TextEntityTest, DraggingMovesTheOriginByTheDragsDistance)
{
    text->beginMove(Anchor::inside, host, {250, 150});
    // move() takes the distance from the point where the drag began: 310 - 250 = 60 and 130 - 150
    // = -20. The area's corner goes from (190, 130) to (250, 110).
    text->move(Anchor::inside, 60, -20);
    EXPECT_NEAR(text->selectionRect.origin.x, 250, 1e-9);
    EXPECT_NEAR(text->selectionRect.origin.y, 110, 1e-9);
    text->endMove(Anchor::inside, host, {310, 130});
    const auto origin = std::get<wren::Point>(text->value());
    // The stored origin is a fraction of the content, not a point: 60 to the right adds 0.1 to
    // 0.25, and 20 up takes 0.05 from it.
    EXPECT_DOUBLE_EQ(origin.x, 0.35);
    EXPECT_DOUBLE_EQ(origin.y, 0.2);
    EXPECT_TRUE(EntityGeometry::isZero(text->saveOrigin));
}

TEST_F(TextEntityTest, DrawsItsAreaAlwaysAndItsHandleWithAnchors)
{
    using Option = BaseEntity::DrawOption;
    for (const bool anchors : {false, true}) {
        text->drawOptions = anchors ? BaseEntity::DrawOptions(Option::anchors) : BaseEntity::DrawOptions();
        RecordingEntityPainter painter;
        text->draw(painter, {0, 0, 800, 600});
        const auto strokes = painter.of(RecordingEntityPainter::Kind::strokeRect);
        // ASSERT, because strokes[0] is read next and must exist.
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].rect, text->selectionRect);
        EXPECT_EQ(strokes[0].lineWidth, 2);
        EXPECT_EQ(painter.of(RecordingEntityPainter::Kind::fillRect).size(), anchors ? 2u : 0u);
    }
}

TEST_F(TextEntityTest, ADoubleClickOpensAnEditorCentredOnTheText)
{
    EXPECT_FALSE(text->mouseUp({1, {}}, host, {200, 140}));
    EXPECT_EQ(text->textfield(), nullptr);

    QPlainTextEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &host.overlay);
    EXPECT_EQ(editor->accessibleName(), "Annotation text");
    EXPECT_EQ(editor->toPlainText(), "Hello");
    EXPECT_EQ(editor->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A 40-unit font at half scale edits at 20.
    EXPECT_EQ(editor->font().pixelSize(), 20);
    // Opening the editor is not a change of the text, so the owner hears nothing yet.
    EXPECT_EQ(selfUpdates, 0);

    // The text measured, one point more, 20 points more on every side, around the area's centre.
    const QSizeF measured = QFontMetricsF(editor->font()).size(Qt::TextExpandTabs, "Hello");
    const QPointF centre = host.toWidget(text->selectionRect).center();
    // The tolerance of 1 allows for rounding: a widget's geometry is in whole pixels, while the
    // measured size is fractional.
    EXPECT_NEAR(editor->geometry().width(), measured.width() + 1 + 40, 1);
    EXPECT_NEAR(editor->geometry().height(), measured.height() + 1 + 40, 1);
    // Converted to QRectF first, since QRect::center() rounds to whole pixels and would add an
    // error of its own.
    EXPECT_NEAR(QRectF(editor->geometry()).center().x(), centre.x(), 1);
    EXPECT_NEAR(QRectF(editor->geometry()).center().y(), centre.y(), 1);

    // Typing fits it again around the same centre.
    editor->setPlainText("Hello, wider world");
    const QSizeF wider = QFontMetricsF(editor->font()).size(Qt::TextExpandTabs, "Hello, wider world");
    EXPECT_NEAR(editor->geometry().width(), wider.width() + 1 + 40, 1);
    EXPECT_NEAR(QRectF(editor->geometry()).center().x(), centre.x(), 1);
}

TEST_F(TextEntityTest, ShiftReturnAppendsALineBreakAndKeepsEditing)
{
    QPlainTextEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // With the cursor at the start, a break inserted at the cursor would give "\nHello". The
    // expected "Hello\n" shows that it goes to the end of the text.
    editor->moveCursor(QTextCursor::Start);
    sendKey(editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor->toPlainText(), "Hello\n");
    EXPECT_EQ(text->textfield(), editor);
    EXPECT_EQ(selfUpdates, 0);
    // The editor grew by a line.
    EXPECT_GT(editor->geometry().height(), QFontMetricsF(editor->font()).height() * 2 + 40);
}

TEST_F(TextEntityTest, EditingEndsByKeyFocusOrTheOverlayAndStoresTheText)
{
    struct Case {
        const char* name;
        std::function<void(QPlainTextEdit*)> end;
    } cases[] = {
        {"Return", [](QPlainTextEdit* editor) { sendKey(editor, Qt::Key_Return); }},
        {"Enter", [](QPlainTextEdit* editor) { sendKey(editor, Qt::Key_Enter); }},
        {"Escape", [](QPlainTextEdit* editor) { sendKey(editor, Qt::Key_Escape); }},
        {"focus leaving",
         [](QPlainTextEdit* editor) {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(editor, &out);
         }},
        {"the overlay", [this](QPlainTextEdit*) { text->endEditing(); }},
    };
    // The cases share one entity, so from the second on it already holds "Edited" when the editor
    // opens. The count of 1 thus also shows that ending an edit reports even when the text stayed
    // the same.
    for (const auto& c : cases) {
        selfUpdates = 0;
        QPointer<QPlainTextEdit> editor = openEditor();
        ASSERT_NE(editor, nullptr) << c.name;
        editor->setPlainText("Edited");
        c.end(editor);
        EXPECT_EQ(text->textfield(), nullptr) << c.name;
        // The editor can still be read here because its deletion is pending; the QPointer turns
        // null once the deferred deletes have run.
        EXPECT_TRUE(editor->isHidden()) << c.name;
        EXPECT_EQ(text->text, "Edited") << c.name;
        EXPECT_EQ(reported, "Edited") << c.name;
        EXPECT_EQ(selfUpdates, 1) << c.name;
        runDeferredDeletes();
        EXPECT_TRUE(editor.isNull()) << c.name;
        // Ending again, with nothing open, reports nothing.
        text->endEditing();
        EXPECT_EQ(selfUpdates, 1) << c.name;
    }
}

// A text longer than an annotation holds is refused: a paste of it never reaches the editor (laying
// out megabytes froze the window), and a text typed past the limit is not stored.
TEST_F(TextEntityTest, ATextLongerThanAnAnnotationHoldsIsRefused)
{
    QPointer<QPlainTextEdit> editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QString before = editor->toPlainText();
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QString(maximumAnnotationTextLength + 1, QChar('x')));
    editor->selectAll();
    editor->paste();
    EXPECT_EQ(editor->toPlainText(), before) << "the paste is refused";
    clipboard.setText(QString(maximumAnnotationTextLength, QChar('y')));
    // The limit applies to the text that would result. "Hello" is selected and drops out, so a
    // paste of exactly the maximum fits; with its 5 characters kept it would be too long.
    editor->selectAll();
    editor->paste();
    EXPECT_EQ(editor->toPlainText().size(), maximumAnnotationTextLength) << "the selection it replaces makes room";

    // setPlainText does not go through paste, so the long text does get into the editor and the
    // limit has to hold again when editing ends. The editor still closes, but without a report.
    editor->setPlainText(QString(maximumAnnotationTextLength + 1, QChar('z')));
    sendKey(editor, Qt::Key_Return);
    EXPECT_EQ(text->textfield(), nullptr);
    EXPECT_EQ(selfUpdates, 0) << "nothing is stored";
    EXPECT_NE(text->text.size(), maximumAnnotationTextLength + 1);
}

TEST_F(TextEntityTest, AFocusLostToAPopupKeepsEditing)
{
    QPlainTextEdit* editor = openEditor();
    // A context menu takes the focus with this reason. If that ended the edit, the editor would
    // close beneath its own menu, so the reason decides, not the loss of focus alone.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(editor, &out);
    EXPECT_EQ(text->textfield(), editor);
    EXPECT_EQ(selfUpdates, 0);
}

TEST_F(TextEntityTest, AnEntityGoneWhileEditingRemovesItsEditorWithoutReporting)
{
    QPointer<QPlainTextEdit> editor = openEditor();
    text.reset();
    EXPECT_EQ(selfUpdates, 0);
    // Destroying the entity hides its editor at once, but the widget lives until the deferred
    // delete runs.
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isHidden());
    runDeferredDeletes();
    EXPECT_TRUE(editor.isNull());
}

// The owner may replace the entity when it hears of the new text.
TEST_F(TextEntityTest, AnEntityReplacedOnItsReportEndsCleanly)
{
    QPointer<QPlainTextEdit> editor = openEditor();
    text->onSelfupdate = [this](BaseEntity&) {
        ++selfUpdates;
        // This destroys the entity in the middle of its own report, together with the callback now
        // running. Nothing may follow it in this lambda, and the entity must not touch its members
        // once the callback returns.
        text.reset();
    };
    sendKey(editor, Qt::Key_Return);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_EQ(text, nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(editor.isNull());
}

} // namespace
} // namespace corvane
