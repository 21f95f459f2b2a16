#pragma once

#include <QProxyStyle>

class QMenu;

namespace corvane {

// A menu that scrolls when its items are more than the screen holds, rather than setting them in
// columns that run off the screen's side: every item stays reachable by the pointer, the wheel
// and the keys.
class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Gives the menu this style; the style goes with the menu.
    static void install(QMenu& menu);
};

} // namespace corvane
