#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"

#include <functional>

namespace corvane {

// The export menu, filled each time it opens: "Export to file…" for a movie document, then
// always "Copy to pasteboard" (Ctrl+C). The items send "exportToFile:" and "toPasteboard:" to the
// main view; the button's own click exports to a file, which the main view does for movies only.
class ExportToolbarMenuProvider : public ToolbarMenuProvider {
public:
    static constexpr const char* menuIdentifier = "exportMenu";

    void setupMenu() override;
    void primaryAction() override;
    // Empties the menu and fills it for the document shown now.
    void buildMenu(QMenu& menu);

protected:
    friend class ToolbarMenuProvider;
    // `showsMovie` tells whether the main view shows a movie document now.
    explicit ExportToolbarMenuProvider(std::function<bool()> showsMovie);

private:
    QAction* addCommand(QMenu& menu, const QString& title, const QString& action);

    std::function<bool()> showsMovie_;
};

} // namespace corvane
