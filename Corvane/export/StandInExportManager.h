#pragma once

// The export until the export issue builds it: its save panel never gives a destination.

#include "Corvane/export/ExportManager.h"

namespace corvane {

class StandInExportManager : public ExportManager {
public:
    std::optional<ExportInfos> runSavePanel(QWidget*, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
    std::expected<void, ExportError> exportDocument(QWidget*, const std::shared_ptr<CorvaneDocument>&,
                                                    const ExportInfos&, Completion) override
    {
        return std::unexpected(ExportError::exportFailed);
    }
};

} // namespace corvane
