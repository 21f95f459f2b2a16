#pragma once

// A stand-in for the documents browser until the documents are built: an empty list.

#include <QListWidget>

namespace corvane {

class DocumentsViewController : public QListWidget {
public:
    explicit DocumentsViewController(QWidget* parent = nullptr) : QListWidget(parent)
    {
        setObjectName(QStringLiteral("DocumentsViewController"));
    }
};

} // namespace corvane
