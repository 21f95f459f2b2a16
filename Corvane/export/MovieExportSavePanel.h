#pragma once

#include "Corvane/export/ExportManager.h"
#include "Corvane/export/FileSelector.h"

namespace corvane {

// The save panel of a movie export: the file selector's panel with the movie export settings as
// its accessory. It gives the chosen file with the format, frame rate and size chosen under it,
// or none when the user cancels. `runPanel` answers the panel in tests.
ExportManager::SavePanelRunner movieExportSavePanel(FileSelector::PanelRunner runPanel = {});

} // namespace corvane
