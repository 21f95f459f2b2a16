/*
 * Makes the callable that asks where and how to export a movie. Each call runs a save panel with a
 * settings accessory and joins the chosen path with the accessory's fields.
 */
#include "Corvane/export/MovieExportSavePanel.h"

#include "Corvane/export/MovieExportSettingsViewController.h"

namespace corvane {

ExportManager::SavePanelRunner movieExportSavePanel(FileSelector::PanelRunner runPanel)
{
    return [runPanel = std::move(runPanel)](QWidget* window, const QString& proposedName,
                                            const QStringList& allowedFileTypes) -> std::optional<ExportInfos> {
        // A new accessory for every export: nothing is remembered from the last one.
        MovieExportSettingsViewController accessory;
        // Copied rather than moved, as the callable may run again; an empty runner selects
        // FileSelector's default one.
        FileSelector selector(runPanel);
        const auto url = selector.runSavePanel(proposedName, allowedFileTypes, &accessory, window);
        if (!url) return std::nullopt;
        return ExportInfos{.fileFormat = accessory.exportFormat,
                           .frameRate = accessory.frameRate,
                           .destinationUrl = *url,
                           .size = accessory.imageSize};
    };
}

} // namespace corvane
