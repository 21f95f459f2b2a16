#pragma once

// What the editor needs of the export of movie documents. The export issue puts the real one
// (its save panel accessory, the progress sheet and the job) behind it.

#include "Corvane/export/ExportError.h"
#include "Corvane/settings/ImageSize.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvane {

class CorvaneDocument;

struct ExportInfos {
    SnapshotFormat fileFormat = SnapshotFormat::mov;
    int frameRate = 60;
    std::filesystem::path destinationUrl;
    ImageSize size;
};

class ExportManager {
public:
    // Success, the exporter's file and the error of a failed or cancelled export.
    using Completion = std::function<void(bool success, const std::filesystem::path& url,
                                          std::optional<ExportError> error)>;
    virtual ~ExportManager() = default;

    // The save panel with the export settings as its accessory (format mov, 60 frames per second
    // and the first image size at first). None when cancelled.
    virtual std::optional<ExportInfos> runSavePanel(QWidget* window, const QString& proposedName,
                                                    const QStringList& allowedFileTypes) = 0;
    // Starts the export with a progress sheet on the window; the completion runs on the main
    // thread. malfomatedDocument when the document has no content.
    virtual std::expected<void, ExportError> exportDocument(QWidget* window,
                                                            const std::shared_ptr<CorvaneDocument>& document,
                                                            const ExportInfos& infos, Completion completion) = 0;
};

} // namespace corvane
