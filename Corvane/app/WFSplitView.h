#pragma once

#include <QSplitter>

namespace corvane {

// A splitter that never takes the keyboard focus.
class WFSplitView : public QSplitter {
public:
    explicit WFSplitView(Qt::Orientation orientation, QWidget* parent = nullptr) : QSplitter(orientation, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setChildrenCollapsible(true);
    }
};

} // namespace corvane
