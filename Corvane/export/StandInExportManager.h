#pragma once

// An export manager whose save panel never gives a destination and which starts no export: what
// the editor holds until the save panel and the movie module's exporters are wired in.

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
