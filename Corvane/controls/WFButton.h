#pragma once

#include <QMenu>
#include <QPushButton>

#include <functional>

namespace corvane {

// A button that runs a closure on click, or pops up a menu the closure gives under itself.
// Its users connect the clicked signal to onClick or showMenu.
class WFButton : public QPushButton {
    Q_OBJECT

public:
    explicit WFButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    std::function<void(WFButton&)> onClickAction;
    // The menu to show, or none; the closure's owner keeps the menu.
    std::function<QMenu*(WFButton&)> clickShouldShowMenu;

public slots:
    void onClick();
    // Pops the menu up at the button's lower-left corner, so that it opens below the button.
    void showMenu();
};

} // namespace corvane
