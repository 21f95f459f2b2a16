// Work on the render pool that throws (out of memory, above all) ends nothing but itself: the
// failure is logged with what was being done, and the work gives what a failure gives.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsListModel.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "commons/notifications/NotificationCenter.h"
#include "tests/core/CompositorTesting.h"
#include "tests/documents/OneColourPng.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A package holding only a thumbnail of 40 × 40.
fs::path packageWithThumbnail(const QTemporaryDir& folder)
{
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    fs::create_directories(package);
    QFile file(QString::fromStdString((package / "thumbnail.png").string()));
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function without a
    // result.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testing::pngOf({40, 40}, Qt::green));
    return package;
}

// The thumbnail's render: the document keeps the thumbnail it had, and still says it is done.
void failInThumbnailRender(const std::function<void()>& fail)
{
    auto document = std::make_shared<CorvaneDocument>();
    // The exception leaves through fail(), so the return after it is there only to give the lambda
    // its result.
    document->setThumbnailRenderer([fail](const DocumentState&) -> std::optional<QByteArray> {
        fail();
        return std::nullopt;
    });
    document->setThumbnailDelay(20ms);
    std::atomic<int> told = 0;
    // The observer, like the renderer and the delay, is in place before the settings change that
    // sets off the render, so the notification cannot be missed.
    const auto token = wren::NotificationCenter::defaultCenter().observe(
        std::string(thumbnailUpdatedNotification), document.get(), [&](const wren::Notification&) { ++told; });
    SnapshotSettings settings;
    settings.name = "x";
    document->setSnapshotSettings(settings);
    EXPECT_TRUE(testing::waitFor([&] { return told == 1; }));
    // The callback refers to the local counter, so it is removed before the counter goes out of
    // scope.
    wren::NotificationCenter::defaultCenter().removeObserver(token);
    // The document started without a thumbnail, so keeping what it had means still having none.
    EXPECT_FALSE(document->thumnailPngData());
}

// The list's decoding of a thumbnail: the row shows the application's icon.
void failInThumbnailDecoding(const std::function<void()>& fail)
{
    QTemporaryDir folder;
    auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(packageWithThumbnail(folder));
    // This renderer gives no picture, so none can take the place of the 40 × 40 one stored in the
    // package.
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    DocumentsListModel model;
    model.setThumbnailDecoder([fail](const QByteArray&) {
        fail();
        return QImage();
    });
    int decoded = 0;
    QObject::connect(&model, &DocumentsListModel::thumbnailDidDecode, [&] { ++decoded; });
    model.setDocuments({document});
    model.setVisibleRows(0, 0);
    ASSERT_TRUE(testing::waitFor([&] { return decoded == 1; }));
    // Both checks are needed: a null picture would also differ from 40 × 40 in size.
    EXPECT_FALSE(model.thumbnail(0).isNull());
    EXPECT_NE(model.thumbnail(0).size(), QSize(40, 40)) << "the icon, not the picture";
}

// A frame of the movie's compositor: its request fails, as a frame that cannot be drawn does.
void failInFrameRender(const std::function<void()>& fail)
{
    auto instruction = testing::plainInstruction({200, 100});
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = MediaTime{0, 600};
    // 600 units of 1/600 second make one second, so the effect runs from 0 to 1 and the frame
    // composed at 1/2 falls inside it. Outside that span the effect might not be asked for, and
    // nothing would throw.
    zoom.duration = MediaTime{600, 600};
    instruction->movieAttributes->effects = {zoom};
    CorvaneVideoCompositor compositor({}, [fail](const EffectAttributes&, const MediaSize&,
                                                 std::shared_ptr<const Metadata>) -> std::unique_ptr<EffectProtocol> {
        fail();
        return nullptr;
    });
    const testing::ComposedFrame frame = testing::compose(compositor, instruction, {{1, testing::markerFrame(200, 100)}},
                                                          RationalTime(1, 2));
    // The exception does not come out of compose: it arrives as the status of this one request.
    EXPECT_EQ(frame.result.status, CompositionResult::Status::failed);
    EXPECT_EQ(frame.result.errorCode, 1);
    // The next frame is drawn: the compositor goes on.
    CorvaneVideoCompositor working;
    // A second compositor, with the default effects, composes the same instruction, source frame
    // and time. That it succeeds shows that the failure above came from the throwing factory and
    // not from the input.
    EXPECT_TRUE(testing::compose(working, instruction, {{1, testing::markerFrame(200, 100)}}, RationalTime(1, 2)).composed());
}

TEST(WorkerFailures, AWorkerThatThrowsIsLoggedAndGivesWhatAFailureGives)
{
    // The text is more than a label for the trace: it is also the start of the expected log line,
    // as in "The thumbnail's render failed: not enough memory".
    const struct {
        const char* what;
        std::function<void(const std::function<void()>&)> run;
    } workers[] = {
        {"The thumbnail's render", failInThumbnailRender},
        {"The thumbnail's decoding", failInThumbnailDecoding},
        {"The frame's render", failInFrameRender},
    };
    // Running out of memory is reported in fixed words, whereas another exception is reported by
    // its own message.
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    } exceptions[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "not enough memory"},
        {"another exception", [] { throw std::runtime_error("a kernel broke"); }, "a kernel broke"},
    };
    for (const auto& worker : workers)
        for (const auto& exception : exceptions) {
            SCOPED_TRACE(std::string(worker.what) + ", " + exception.name);
            // A new capture for each pairing, made before the worker runs, so that a line logged
            // by an earlier pairing cannot satisfy this one.
            testing::CapturedLog log(wren::LogLevel::error);
            worker.run(exception.fail);
            const std::string line = std::string(worker.what) + " failed: " + exception.reason;
            // Waits for the line, since a worker on another thread may log it after the helper has
            // returned.
            EXPECT_TRUE(testing::waitFor([&] { return log.containsError(line); }))
                << (log.errors().empty() ? "nothing logged" : log.errors().front());
        }
}

} // namespace
} // namespace corvane
