#pragma once

#include "Corvane/documents/DocumentsManager.h"

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <string>

namespace corvane::testing {

// A documents folder of the test's own, whose packages' creation dates the test chooses by
// package folder name: a package without one is not listed.
struct TemporaryDocumentsFolder {
    QTemporaryDir temporary;
    std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "Documents";
    std::map<std::string, CreationDate> dates;

    TemporaryDocumentsFolder() { std::filesystem::create_directories(folder); }

    // A manager's services over this folder and these dates.
    DocumentsManagerServices services()
    {
        return {.documentsFolder = [this]() -> std::expected<std::filesystem::path, AppFolderError> { return folder; },
                .creationDate = [this](const std::filesystem::path& package) -> std::optional<CreationDate> {
                    const auto found = dates.find(package.filename().string());
                    if (found == dates.end()) return std::nullopt;
                    return found->second;
                }};
    }
};

} // namespace corvane::testing
