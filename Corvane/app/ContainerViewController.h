#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace corvane {

// An empty pane that other controllers fill with their views, edge to edge.
class ContainerViewController : public QWidget {
public:
    explicit ContainerViewController(QWidget* parent = nullptr) : QWidget(parent)
    {
        (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
    }

    void setContentView(QWidget* view) { layout()->addWidget(view); }
};

} // namespace corvane
