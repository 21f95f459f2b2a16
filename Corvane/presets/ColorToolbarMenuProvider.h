#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"

#include <QString>

namespace corvane {

// The stroke or the fill colour of annotations. The menu lists the application's named colours,
// each with its swatch; choosing one remembers its name, shows its swatch on the toolbar button
// and sends the provider's action with the item as sender (its data is the colour, a RgbaColor).
// A click on the button sends the last chosen colour again.
class ColorToolbarMenuProvider : public ItemShowingToolbarMenuProvider {
public:
    enum class Mode { strockeColor, fillColor };

    // Both menus are "ColorMenu".
    static constexpr const char* menuIdentifier = "ColorMenu";

    const Mode mode;
    // Sent with the chosen colour ("annotationsSetStrokeColor:"); none is sent while empty.
    const QString action;
    // The item of the colour last chosen or remembered.
    QPointer<QAction> lastSelectedMenuItem;

    QAction* shownMenuItem() const override { return lastSelectedMenuItem; }

    void setupMenu() override;
    void primaryAction() override;

    // The item titled with the remembered name of this mode's colour, else the first item.
    QAction* lastColorItem() const;
    // One item per colour of the colour list that has a colour, in the list's order.
    void buildMenu();
    // A menu item chosen: remembered, shown and sent, when there is an action to send.
    void selectColor(QObject* sender);

protected:
    friend class ToolbarMenuProvider;
    ColorToolbarMenuProvider(Mode colorMode, QString colorAction);
};

} // namespace corvane
