#pragma once

// A tool that takes the overlay's mouse while it is active: the overlay hands it presses,
// releases, entering, leaving and cursor updates instead of editing its entities.

#include <QString>

#include <utility>

class QEvent;
class QMouseEvent;

namespace corvane {

class AnnotationTool {
public:
    AnnotationTool() = default;
    virtual ~AnnotationTool() = default;

    QString identifier;

    virtual void mousePressed(QMouseEvent&) {}
    virtual void mouseReleased(QMouseEvent&) {}
    virtual void mouseEntered(QEvent&) {}
    virtual void mouseExited(QEvent&) {}
    virtual void cursorUpdate(QEvent&) {}

protected:
    explicit AnnotationTool(QString toolIdentifier) : identifier(std::move(toolIdentifier)) {}
};

// The freehand drawing tool. It draws nothing yet: while it is the overlay's tool, clicks neither
// select nor edit entities.
class AnnotationDrawTool : public AnnotationTool {
public:
    AnnotationDrawTool() : AnnotationTool(QStringLiteral("AnnotationDrawTool")) {}
};

} // namespace corvane
