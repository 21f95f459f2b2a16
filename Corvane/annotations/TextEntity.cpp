#include "Corvane/annotations/TextEntity.h"

#include "Corvane/annotations/EntityPainter.h"
#include "Corvane/settings/AnnotationTextLimit.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace corvane {

// Watches the in-place editor for the keys and the focus change that end editing. The entity
// owns it; an entity that goes detaches it first, so that nothing reaches a destroyed entity.
class TextEditorFilter : public QObject {
public:
    explicit TextEditorFilter(TextEntity& entity) : entity_(&entity) {}
    void detach() { entity_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!entity_ || watched != entity_->textfield()) return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Return and Escape belong to the editor, not to a shortcut of the window.
            if (endsOrBreaks(static_cast<QKeyEvent&>(*event))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress: return keyPressed(static_cast<QKeyEvent&>(*event));
        case QEvent::FocusOut: {
            // A popup or another window taking the keyboard does not end editing; the focus
            // going elsewhere in the window does.
            const Qt::FocusReason reason = static_cast<QFocusEvent&>(*event).reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) entity_->closeEditor(true);
            return false;
        }
        default: return false;
        }
    }

private:
    static bool isReturn(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }
    static bool endsOrBreaks(const QKeyEvent& key) { return isReturn(key) || key.key() == Qt::Key_Escape; }

    bool keyPressed(const QKeyEvent& key)
    {
        if (isReturn(key) && key.modifiers().testFlag(Qt::ShiftModifier)) {
            appendLineBreak();
            return true;
        }
        if (!endsOrBreaks(key)) return false;
        // May destroy the entity (its owner reloads on the report): nothing of it is used after.
        entity_->closeEditor(true);
        return true;
    }

    // The line break goes at the end of the text, wherever the cursor is.
    void appendLineBreak()
    {
        QPlainTextEdit* editor = entity_->textfield();
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
        editor->setTextCursor(cursor);
    }

    TextEntity* entity_;
};

namespace {

constexpr double editorMargin = 20;

// The in-place editor. A paste or a drop that would make the text longer than an annotation holds
// is refused before the editor lays it out, which took seconds for megabytes, and the user is
// told why beside the editor.
class AnnotationTextEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText()) {
            const qsizetype replaced = textCursor().selectedText().size();
            if (document()->characterCount() - 1 - replaced + source->text().size() > maximumAnnotationTextLength) {
                QToolTip::showText(mapToGlobal(QPoint(0, height())), annotationTextTooLongMessage(), this);
                return;
            }
        }
        QPlainTextEdit::insertFromMimeData(source);
    }
};

QString annotationTextName() { return QStringLiteral("Annotation text"); }

} // namespace

TextEntity::TextEntity(std::int64_t entityId, QString initialText, const wren::Point& initialOrigin,
                       const wren::Size& initialSize, double fontSize)
    : BaseEntity(entityId), text(std::move(initialText)), textOrigin(initialOrigin), textSize(initialSize),
      textFontSize(fontSize)
{
    textRectInView();
}

TextEntity::~TextEntity()
{
    closeEditor(false);
    if (editorFilter_) {
        // It may be running the call that got here: it goes once that call is over.
        editorFilter_->detach();
        editorFilter_.release()->deleteLater();
    }
}

void TextEntity::setContentRects(const EntityContentsRects& rects)
{
    BaseEntity::setContentRects(rects);
    textRectInView();
}

void TextEntity::textRectInView()
{
    origin = {};
    selectionRect = {};
    const wren::Rect& content = contentRects().contentRect;
    const QTransform& t = contentRects().transform;
    const wren::Point p = EntityGeometry::denormalized(textOrigin, content);
    // The size goes through the transform's scale and shear only.
    const wren::Rect area{p, {t.m11() * textSize.width + t.m21() * textSize.height,
                              t.m12() * textSize.width + t.m22() * textSize.height}};
    if (!EntityGeometry::isFinite(content) || !EntityGeometry::isFinite(area)) return;
    origin = EntityGeometry::handle(p, minimumSize);
    selectionRect = area;
}

void TextEntity::draw(EntityPainter& painter, const wren::Rect&)
{
    if (EntityGeometry::isEmpty(origin)) return;
    painter.strokeRect(selectionRect, Qt::white, 2);
    if (drawOptions.testFlag(DrawOption::anchors)) drawHandles(painter, {origin});
}

std::optional<Anchor> TextEntity::hitTest(const wren::Point& point) const
{
    if (EntityGeometry::isEmpty(origin)) return std::nullopt;
    if (EntityGeometry::contains(origin, point) || EntityGeometry::contains(selectionRect, point)) return Anchor::inside;
    return std::nullopt;
}

void TextEntity::beginMove(Anchor anchor, EntityHost&, const wren::Point&)
{
    if (anchor != Anchor::inside) return;
    saveOrigin = origin;
    saveTextOrigin = textOrigin;
}

void TextEntity::move(Anchor anchor, double dx, double dy)
{
    const wren::Rect& content = contentRects().contentRect;
    if (anchor != Anchor::inside || EntityGeometry::isEmpty(saveOrigin) || !EntityGeometry::canNormalize(content) ||
        !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // From the origin at the start of the drag, so that coming back gives it back exactly.
    textOrigin = EntityGeometry::movedBy(saveTextOrigin, dx, dy, content);
    textRectInView();
}

void TextEntity::endMove(Anchor, EntityHost&, const wren::Point&) { saveOrigin = {}; }

bool TextEntity::mouseUp(const EntityMouseEvent& event, EntityHost& host, const wren::Point&)
{
    if (event.clickCount == 2) beginEditing(host);
    return false;
}

QPlainTextEdit* TextEntity::textfield() const { return textfield_; }

double TextEntity::editorFontSize() const
{
    // The height of the size (0, textFontSize) under the contents' transform.
    return std::fabs(contentRects().transform.m22() * textFontSize);
}

void TextEntity::endEditing() { closeEditor(true); }

void TextEntity::beginEditing(EntityHost& host)
{
    QWidget* parent = host.widget();
    const double fontSize = editorFontSize();
    if (!parent || EntityGeometry::isEmpty(origin) || !std::isfinite(fontSize)) return;
    if (textfield_) {
        textfield_->setFocus();
        return;
    }
    auto* editor = new AnnotationTextEditor(parent);
    editor->setAccessibleName(annotationTextName());
    editor->setFrameShape(QFrame::NoFrame);
    editor->setAutoFillBackground(true);
    editor->viewport()->setAutoFillBackground(true);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setWordWrapMode(QTextOption::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Overlay points are logical pixels; a font takes whole pixels.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(fontSize, 10000.0)))));
    editor->setFont(font);
    editor->setPlainText(text);
    editor->moveCursor(QTextCursor::End);

    if (!editorFilter_) editorFilter_ = std::make_unique<TextEditorFilter>(*this);
    editor->installEventFilter(editorFilter_.get());
    QObject::connect(editor, &QPlainTextEdit::textChanged, editorFilter_.get(), [this] { fitEditor(); });
    textfield_ = editor;
    hostWidget_ = parent;

    const QRectF frame = host.toWidget(selectionRect);
    textfieldFrameCenter_ = frame.center();
    fitEditor();
    editor->show();
    editor->raise();
    editor->setFocus(Qt::MouseFocusReason);
}

void TextEntity::fitEditor()
{
    QPlainTextEdit* editor = textfield_;
    if (!editor) return;
    const QSizeF measured = QFontMetricsF(editor->font()).size(Qt::TextExpandTabs, editor->toPlainText());
    QRectF frame(0, 0, measured.width() + 1, measured.height() + 1);
    frame.moveCenter(textfieldFrameCenter_);
    editor->setGeometry(frame.adjusted(-editorMargin, -editorMargin, editorMargin, editorMargin).toRect());
}

void TextEntity::closeEditor(bool store)
{
    QPlainTextEdit* editor = textfield_;
    textfield_ = nullptr;
    if (!editor) return;
    // Detached first: hiding takes the focus away, which must not end editing a second time.
    if (editorFilter_) {
        editor->removeEventFilter(editorFilter_.get());
        QObject::disconnect(editor, nullptr, editorFilter_.get(), nullptr);
    }
    const QString typed = editor->toPlainText();
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus && hostWidget_) hostWidget_->setFocus(Qt::OtherFocusReason);
    if (!store) return;
    // Typed past what an annotation holds: the text stays as it was.
    if (typed.size() > maximumAnnotationTextLength) {
        if (hostWidget_) QToolTip::showText(hostWidget_->mapToGlobal(QPoint(0, 0)), annotationTextTooLongMessage(), hostWidget_);
        return;
    }
    text = typed;
    // Last: the owner may replace this entity when it hears of the new text.
    if (onSelfupdate) onSelfupdate(*this);
}

} // namespace corvane
