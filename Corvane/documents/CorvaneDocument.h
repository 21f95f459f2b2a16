#pragma once

// A stand-in for the document until the documents are built: the kind of its content and its own
// undo stack are all the main window reads of it.

#include "Corvane/documents/ContentType.h"

#include <QUndoStack>

namespace corvane {

struct ContentData {
    ContentType contentType = ContentType::none;
};

class CorvaneDocument {
public:
    explicit CorvaneDocument(ContentType type = ContentType::none) : contentData_{type} {}

    const ContentData& contentData() const { return contentData_; }
    QUndoStack& undoManager() { return undoManager_; }

private:
    ContentData contentData_;
    QUndoStack undoManager_;
};

} // namespace corvane
