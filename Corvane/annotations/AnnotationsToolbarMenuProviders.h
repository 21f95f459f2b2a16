#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"

#include <QSize>

namespace corvane {

// The annotation shapes: line, rectangle, ellipse and text, each item sending its command to the
// main view ("annotationLine:", ...). The button shows the current shape and its click adds one
// more of it; the main view makes each shape chosen from the menu the current one.
class AnnotationsFormsToolbarMenuProvider : public ItemShowingToolbarMenuProvider {
public:
    static constexpr const char* menuIdentifier = "AnnotationsFormsMenu";
    // The size the shape symbols are fitted into, in points.
    static constexpr QSize imageSize{20, 20};

    // The shape the button adds; the first ("Line") until another is chosen.
    QPointer<QAction> currentSelectedItem;
    QAction* shownMenuItem() const override { return currentSelectedItem; }

    void setupMenu() override;
    // Sends the current shape's command again, with the provider as sender.
    void primaryAction() override;
    void buildMenu();
    // An item of this menu becomes the current shape and the button shows its image; any other
    // action is no shape of this menu and changes nothing.
    void makeCurrent(QAction* item);

protected:
    friend class ToolbarMenuProvider;
    AnnotationsFormsToolbarMenuProvider() = default;
};

// The line widths 1, 3, 5 and 10 points, each item sending "annotationSetLineWidth:" with its
// width as data (a double). The button only opens the menu.
class AnnotationsLinePropertieToolbarMenuProvider : public ToolbarMenuProvider {
public:
    static constexpr const char* menuIdentifier = "AnnotationsLinePropertiesMenu";
    // The size of an item's image, in points.
    static constexpr QSize imageSize{40, 20};

    void setupMenu() override;
    void buildMenu();

protected:
    friend class ToolbarMenuProvider;
    AnnotationsLinePropertieToolbarMenuProvider() = default;
};

} // namespace corvane
