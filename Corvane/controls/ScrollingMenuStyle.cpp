#include "Corvane/controls/ScrollingMenuStyle.h"

#include <QMenu>

namespace corvane {

int ScrollingMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ScrollingMenuStyle::install(QMenu& menu)
{
    // A child of the menu: the menu still has its style while it is being destroyed.
    auto* style = new ScrollingMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

} // namespace corvane
