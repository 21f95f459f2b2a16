#pragma once

#include <QWidget>

namespace corvane {

// The editor's view: it takes the keyboard focus and is a stop of the tab chain.
class MainView : public QWidget {
public:
    explicit MainView(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
};

} // namespace corvane
