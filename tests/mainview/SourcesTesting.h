/*
 * Builds a real editor for tests over a documents manager that works in a temporary folder. A test
 * takes quietServices(), replaces the callbacks its path needs and hands them to makeEditor(),
 * which returns once a document is shown or the wait has failed. From then on shownImage() reads
 * the picture through the editor's current document. SetUp creates the manager first because
 * makeEditor() dereferences it.
 */
#pragma once

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "tests/documents/TemporaryDocumentsFolder.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace corvane::testing {

// Services that answer without dialogs; each test sets what its path uses.
inline MainViewServices quietServices()
{
    MainViewServices services;
    services.confirm = [](const QString&) { return true; };
    // An optional without a value, which is a different answer from an empty text.
    services.runTextInput = [](const QString&) { return std::optional<QString>(); };
    services.runSelectionTip = [] {};
    services.showToast = [](const QString&, double) {};
    services.notifyFileAvailability = [](const QString&, const QString&, const std::filesystem::path&) {};
    services.modifiers = [] { return Qt::KeyboardModifiers(); };
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

// An editor over a documents manager of a temporary folder, with the errors it presents kept.
class EditorOverTemporaryDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<DocumentsManager>(documents.services());
    }
    void TearDown() override
    {
        // The order matters: background work ends first, then the events it posted are delivered
        // while the editor still exists, and after the editor has gone the remaining saves are
        // waited for.
        corvane::waitForWorkPools(std::chrono::minutes(5));
        QCoreApplication::processEvents();
        editor.reset();
        CorvaneDocument::waitForSaves();
    }

    void makeEditor(MainViewServices services)
    {
        editor = std::make_unique<MainViewController>(nullptr, std::move(services));
        editor->useDocumentsManager(*manager);
        editor->show();
        // A failed ASSERT leaves just this helper, so the calling test still runs on.
        ASSERT_TRUE(waitFor([&] { return editor->document() != nullptr; }));
    }

    // The picture of the shown document; null when it shows no picture.
    QImage shownImage() const
    {
        // A document must be shown, since the pointer is not checked here.
        const SnapshotContent content = editor->document()->resolvedContent();
        const auto* image = std::get_if<QImage>(&content);
        return image ? *image : QImage();
    }

    TemporaryDocumentsFolder documents;
    std::unique_ptr<DocumentsManager> manager;
    std::unique_ptr<MainViewController> editor;
    testing::PresentedErrors presented;

private:
};

} // namespace corvane::testing
