#pragma once

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

// What tells one look from another here: theme, language, font size, background and window.
// A look loaded into a settings object and read back differs from its record in fields no one
// sets (an empty overlay picture, say), so whole records are not compared.
inline std::string lookSummary(const SnapshotSettings& settings)
{
    const SnapshotAttributes look = settings.effectiveSnapshotAttributes();
    return look.textAttributes.themeName() + " " + look.textAttributes.language + " " +
           std::to_string(look.textAttributes.fontSize) + " " +
           std::to_string(static_cast<int>(look.backgroundAttributes.type)) + " " +
           std::to_string(look.drawBackground) + std::to_string(look.drawIntermediate) + std::to_string(look.drawLogo);
}

// A documents manager over an empty folder of the test's own.
class TemporaryDocuments {
public:
    TemporaryDocuments()
        : manager(DocumentsManagerServices{
              .documentsFolder = [this]() -> std::expected<std::filesystem::path, AppFolderError> { return folder(); },
              .creationDate = [](const std::filesystem::path&) -> std::optional<CreationDate> { return CreationDate(); }})
    {
    }
    std::filesystem::path folder() const { return directory.path().toStdString(); }
    std::vector<std::filesystem::path> packages() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) found.push_back(entry.path());
        return found;
    }

    QTemporaryDir directory; // before the manager, which lists it as it is made
    DocumentsManager manager;
};

// A main window that remembers what scripts asked of it.
class FakeMainWindow final : public ScriptedMainWindow {
public:
    void collapseDocumentsList() override { ++collapses; }
    std::expected<void, ShowDocumentError> showDocument(const std::shared_ptr<CorvaneDocument>& document) override
    {
        if (!hasEditor) return std::unexpected(ShowDocumentError{ShowDocumentError::Code::noEditor, std::nullopt});
        shown.push_back(document);
        return {};
    }

    bool hasEditor = true;
    int collapses = 0;
    std::vector<std::shared_ptr<CorvaneDocument>> shown;
};

} // namespace corvane::testing
