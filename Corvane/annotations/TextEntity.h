#pragma once

#include "Corvane/annotations/BaseEntity.h"

#include <QPointer>
#include <QSizeF>

#include <memory>

class QPlainTextEdit;
class QWidget;

namespace corvane {

class TextEditorFilter;

// A text annotation on the overlay: its text area with one handle at the text origin. It moves
// as a whole and is edited in place after a double click: Return, Escape or a click elsewhere
// stores the text, Shift+Return adds a line break.
class TextEntity : public BaseEntity {
public:
    // `textSize` and `textFontSize` are in image units; the origin is normalised.
    TextEntity(std::int64_t id, QString text, const wren::Point& textOrigin, const wren::Size& textSize,
               double textFontSize);
    ~TextEntity() override;

    QString text;
    // The value: the bottom-left corner of the text area, normalised.
    wren::Point textOrigin;
    wren::Size textSize;
    double textFontSize;
    // The handle around the text origin, and the text area, in overlay points.
    wren::Rect origin;
    wren::Rect selectionRect;
    // origin and textOrigin at the start of a drag.
    wren::Rect saveOrigin;
    wren::Point saveTextOrigin;
    wren::Size minimumSize = EntityGeometry::minimumSize;

    void setContentRects(const EntityContentsRects& rects) override;
    EntityValue value() const override { return textOrigin; }
    void draw(EntityPainter& painter, const wren::Rect& dirty) override;
    std::optional<Anchor> hitTest(const wren::Point& point) const override;
    void beginMove(Anchor anchor, EntityHost& host, const wren::Point& start) override;
    void move(Anchor anchor, double dx, double dy) override;
    void endMove(Anchor anchor, EntityHost& host, const wren::Point& last) override;
    bool mouseUp(const EntityMouseEvent& event, EntityHost& host, const wren::Point& point) override;

    // origin and selectionRect from textOrigin, textSize and the content rectangles.
    virtual void textRectInView();

    // The in-place editor while it is open; none otherwise.
    QPlainTextEdit* textfield() const;
    // The editor's point size: the font size scaled by the contents' transform.
    double editorFontSize() const;
    // Ends editing as Return does; nothing when no editor is open.
    void endEditing();

private:
    friend class TextEditorFilter;
    void beginEditing(EntityHost& host);
    void fitEditor();

    // Removes the editor; `store` keeps what was typed and tells onSelfupdate.
    void closeEditor(bool store);

    QPointer<QPlainTextEdit> textfield_;
    std::unique_ptr<TextEditorFilter> editorFilter_;
    // The overlay widget, which takes the focus back when editing ends.
    QPointer<QWidget> hostWidget_;
    QPointF textfieldFrameCenter_;
};

} // namespace corvane
