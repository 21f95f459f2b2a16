#pragma once

#include <QAccessibleObject>

namespace corvane {

// The application as assistive technology sees it: its windows, and also its open pop-up windows
// (menus, and the popovers of the timeline and the sidebar), which Qt leaves out of the tree, so
// that their controls can be found from the application down as well as through the focus.
class AccessibleApplication : public QAccessibleApplication {
public:
    // Takes the application's place in the tree from now on; call before anything asks for it.
    static void install();

    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

private:
    // The shown pop-up windows' roots, after the windows Qt lists.
    static QList<QAccessibleInterface*> popups();
};

} // namespace corvane
