#include "Corvane/export/ExportManager.h"
#include "Corvane/export/ExportViewController.h"
#include "CorvaneCore/composition/SnapshotExportJobExporter.h"
#include "tests/core/ExporterTestSupport.h"
#include "tests/core/SnapshotBuildFakes.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string destinationBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Exports through the core's exporter, whose renderer holds the third frame until the test lets
// it go; temporary files go to the test's own folder.
class ExportDestinationTest : public testing::TemporaryFolderTest {
protected:
    // A new renderer, counting its frames from 0.
    void renewRenderer()
    {
        renderer = std::make_shared<testing::FakeStillRenderer>();
        rendering = false;
        released = false;
        renderer->onRender = [this](int index) {
            if (index != 2) return;
            rendering = true;
            for (int waited = 0; !released && waited < 10000; ++waited) QThread::msleep(1);
        };
    }

    ExportJobExporterFactory factory()
    {
        return [this](SnapshotContent content, SnapshotAttributes snapshot, AnimationAttributes animation,
                      MovieAttributes movie, SnapshotFormat format, wren::Size size) {
            // A short animation: the document's look has none.
            animation.duration = 1;
            animation.frameRate = 10;
            SnapshotBuilderServices services{renderer, {}};
            return std::make_shared<SnapshotExportJobExporter>(std::make_unique<SnapshotExporter>(
                std::move(content), std::move(snapshot), animation, std::move(movie), format, size, services));
        };
    }

    std::shared_ptr<testing::FakeStillRenderer> renderer;
    std::atomic<bool> rendering = false;
    std::atomic<bool> released = false;
};

// The user's file at the destination is replaced only by a finished export: a cancelled one
// leaves it byte for byte, with no partial or temporary file beside it or in the temporary folder.
TEST_F(ExportDestinationTest, OnlyAFinishedExportReplacesTheOldFile)
{
    const std::string old("old\0movie\xff", 10);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        // Outside the temporary folder, whose leftovers are counted.
        QTemporaryDir destinations(QString::fromStdString((folder_.parent_path() / "corvane-export-XXXXXX").string()));
        const fs::path destination = fs::path(destinations.path().toStdString()) / "a.gif";
        std::ofstream(destination, std::ios::binary) << old;
        renewRenderer();

        QWidget window;
        const auto manager = std::make_shared<ExportManager>(factory());
        std::optional<std::pair<bool, std::optional<ExportError>>> outcome;
        ExportInfos infos;
        infos.fileFormat = SnapshotFormat::gif;
        infos.destinationUrl = destination;
        ASSERT_TRUE(manager->exportDocument(&window, testing::makeDocument(ContentType::text), infos,
                                            [&](bool success, const fs::path&, std::optional<ExportFailure> error) {
                                                outcome.emplace(success, error ? std::optional(error->error) : std::nullopt);
                                            }));
        ASSERT_TRUE(testing::waitFor([&] { return rendering.load(); }, 20000));
        if (cancel) window.findChild<ExportViewController*>()->cancelButton()->click();
        released = true;
        ASSERT_TRUE(testing::waitFor([&] { return outcome.has_value(); }, 20000));

        EXPECT_EQ(outcome->first, !cancel);
        EXPECT_EQ(outcome->second, cancel ? std::optional(ExportError::userCancel) : std::nullopt);
        if (cancel)
            EXPECT_EQ(destinationBytes(destination), old);
        else
            EXPECT_TRUE(destinationBytes(destination).starts_with("GIF89a"));
        EXPECT_EQ(folderNames(destinations.path().toStdString()), std::vector<std::string>{"a.gif"});
        EXPECT_EQ(leftovers(), 0u);
    }
}

} // namespace
} // namespace corvane
