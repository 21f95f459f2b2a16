// The still preview renders away from the GUI thread: the window answers meanwhile, only the
// newest preview asked for is shown, an editor that goes while one renders drops its result, and
// a text too large for its snapshot shows why in place of a preview.
#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ShownPreview.h"
#include "platform/graphics/RasterBufferPool.h"
#include "platform/system/WorkPools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <string>
#include <vector>
#include <chrono>
#include <memory>
#include <semaphore>
#include <stdexcept>

namespace corvane {
namespace {

using testing::makeDocument;

// Renders that wait until the test lets each go. A render's picture is as wide as 100 plus the
// look's padding, so that the picture shown tells which request it came from.
struct GatedRenders {
    std::counting_semaphore<16> gate{0};
    std::atomic<int> started{0};
    std::atomic<bool> onGuiThread{false};

    static std::function<std::expected<QImage, SnapshotError>(const SnapshotAttributes&, const AnimationAttributes&,
                                                              const SnapshotContent&)>
    renderer(std::shared_ptr<GatedRenders> renders)
    {
        return [renders](const SnapshotAttributes& look, const AnimationAttributes&, const SnapshotContent&) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) renders->onGuiThread = true;
            ++renders->started;
            renders->gate.acquire();
            QImage image(100 + static_cast<int>(look.imageAttributes.padding.leading), 50, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return std::expected<QImage, SnapshotError>(std::move(image));
        };
    }
};

SnapshotAttributes paddedBy(double padding)
{
    SnapshotAttributes look;
    look.imageAttributes.padding = Padding(padding);
    return look;
}

std::shared_ptr<CorvaneDocument> textDocument(const QString& text)
{
    auto document = makeDocument(ContentType::text);
    EXPECT_TRUE(document->setContent(text).has_value());
    return document;
}

MainViewServices gatedServices(const std::shared_ptr<GatedRenders>& renders)
{
    MainViewServices services = MainViewServices::standard();
    services.renderStillPreview = GatedRenders::renderer(renders);
    return services;
}

TEST(PreviewRendering, TheWindowAnswersWhileItRendersAndOnlyTheNewestIsShown)
{
    auto renders = std::make_shared<GatedRenders>();
    MainViewController view(nullptr, gatedServices(renders));
    int shown = 0;
    QObject::connect(view.imageView, &PreviewImageView::imageChanged, [&shown] { ++shown; });

    view.showDocument(textDocument(QStringLiteral("int a;")), false);
    ASSERT_TRUE(testing::waitFor([&] { return renders->started == 1; }));
    // The render holds its thread, not the event loop.
    bool answered = false;
    QTimer::singleShot(0, &view, [&] { answered = true; });
    EXPECT_TRUE(testing::waitFor([&] { return answered; }));
    EXPECT_TRUE(view.isRenderingPreview());

    // Two changes of the look while the first render runs: the first waits, the second replaces it.
    view.updatePreview(paddedBy(10));
    view.updatePreview(paddedBy(20));
    renders->gate.release(3);
    const QImage& preview = testing::shownPreview(view);
    EXPECT_EQ(preview.width(), 120) << "the newest look";
    EXPECT_EQ(renders->started, 2) << "a request overtaken while it waited is never rendered";
    EXPECT_EQ(shown, 1) << "the overtaken render's picture is never shown, not even for a moment";
    EXPECT_FALSE(renders->onGuiThread);
}

TEST(PreviewRendering, AnotherDocumentOrNoneOvertakesTheRender)
{
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another document" : "no document");
        auto renders = std::make_shared<GatedRenders>();
        MainViewController view(nullptr, gatedServices(renders));
        view.showDocument(textDocument(QStringLiteral("int a;")), false);
        ASSERT_TRUE(testing::waitFor([&] { return renders->started == 1; }));
        view.showDocument(another ? makeDocument(ContentType::none) : nullptr, false);
        renders->gate.release(2);
        EXPECT_TRUE(testing::shownPreview(view).isNull()) << "the earlier document's picture came back";
    }
}

TEST(PreviewRendering, AnEditorGoneWhileItRendersDropsTheResult)
{
    auto renders = std::make_shared<GatedRenders>();
    auto view = std::make_unique<MainViewController>(nullptr, gatedServices(renders));
    view->showDocument(textDocument(QStringLiteral("int a;")), false);
    ASSERT_TRUE(testing::waitFor([&] { return renders->started == 1; }));
    view.reset();
    renders->gate.release();
    corvane::waitForWorkPools(std::chrono::minutes(5));
    // The result's delivery finds nobody to give it to.
    testing::runEvents(50);
    SUCCEED();
}

TEST(PreviewRendering, ATextTooLargeShowsWhyInPlaceOfThePreview)
{
    MainViewController view;
    view.showDocument(textDocument(QStringLiteral("int a;")), false);
    ASSERT_FALSE(testing::shownPreview(view).isNull());
    QLabel* message = view.imageView->findChild<QLabel*>(QStringLiteral("previewMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isHidden());

    const QString large = QString(QString(80, u'x') + u'\n').repeated(60000);
    auto document = textDocument(large);
    const auto refused = SnapshotFactory::checkCodeSize(large, document->snapshotSettings().snapshotAttributes.value_or(SnapshotAttributes()));
    ASSERT_FALSE(refused.has_value());
    testing::CapturedLog log(wren::LogLevel::error);
    view.showDocument(document, false);
    EXPECT_TRUE(testing::shownPreview(view).isNull()) << "the earlier picture must not stay";
    EXPECT_EQ(view.imageView->message().toStdString(), errorDescription(refused.error()));
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(log.containsError("updatePreview: no preview, The snapshot would be "));

    view.showDocument(textDocument(QStringLiteral("int b;")), false);
    EXPECT_FALSE(testing::shownPreview(view).isNull());
    EXPECT_TRUE(message->isHidden());
}

// A render that throws on its worker thread (out of memory, above all) ends nothing but itself:
// the editor says the snapshot could not be rendered, the log says why, and the next render shows.
TEST(PreviewRendering, ARenderThatThrowsShowsThatTheSnapshotCouldNotBeRendered)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "The still preview's render failed: not enough memory"},
        {"another exception", [] { throw std::runtime_error("a kernel broke"); },
         "The still preview's render failed: a kernel broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto failing = std::make_shared<std::atomic<bool>>(true);
        MainViewServices services = MainViewServices::standard();
        const auto render = services.renderStillPreview;
        services.renderStillPreview = [failing, render, fail = c.fail](const SnapshotAttributes& look,
                                                                      const AnimationAttributes& animation,
                                                                      const SnapshotContent& content) {
            if (*failing) fail();
            return render(look, animation, content);
        };
        MainViewController view(nullptr, std::move(services));
        testing::CapturedLog log(wren::LogLevel::error);
        view.showDocument(textDocument(QStringLiteral("int a;")), false);
        ASSERT_TRUE(testing::waitFor([&] { return !view.isRenderingPreview(); }));
        testing::runEvents(20);
        EXPECT_TRUE(testing::shownPreview(view).isNull());
        EXPECT_EQ(view.imageView->message(), QStringLiteral("The snapshot could not be rendered."));
        EXPECT_TRUE(log.containsError(c.reason)) << (log.errors().empty() ? "" : log.errors().front());

        *failing = false;
        view.showDocument(textDocument(QStringLiteral("int b;")), false);
        EXPECT_FALSE(testing::shownPreview(view).isNull());
        EXPECT_TRUE(view.imageView->message().isEmpty());
    }
}

// A look that cannot be drawn around the content, because the snapshot would pass the pixel
// limit or because a number in it is none, says why in place of the preview, for a picture as for
// a text.
TEST(PreviewRendering, ALookThatCannotBeDrawnShowsWhyForAPictureAsForAText)
{
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    struct Look {
        const char* what;
        double padding;
        std::string message; // its start
    };
    const std::vector<Look> looks{
        {"past the pixel limit", 1e6, "The snapshot would be "},
        {"a padding that is no number", std::numeric_limits<double>::quiet_NaN(),
         "The snapshot could not be rendered."},
    };
    for (const Look& look : looks) {
        for (const bool isPicture : {false, true}) {
            SCOPED_TRACE(std::string(look.what) + (isPicture ? ", picture" : ", text"));
            MainViewController view;
            view.showDocument(textDocument(QStringLiteral("int a;")), false);
            ASSERT_FALSE(testing::shownPreview(view).isNull());

            auto document = makeDocument(isPicture ? ContentType::image : ContentType::text);
            ASSERT_TRUE(isPicture ? document->setContent(picture) : document->setContent(QStringLiteral("int b;")));
            SnapshotSettings settings = document->snapshotSettings();
            SnapshotAttributes attributes = settings.snapshotAttributes.value_or(SnapshotAttributes());
            attributes.imageAttributes.padding = Padding(look.padding);
            settings.snapshotAttributes = attributes;
            document->setSnapshotSettings(settings);
            testing::CapturedLog log(wren::LogLevel::error);
            view.showDocument(document, false);
            EXPECT_TRUE(testing::shownPreview(view).isNull()) << "the earlier picture must not stay";
            EXPECT_TRUE(view.imageView->message().toStdString().starts_with(look.message))
                << view.imageView->message().toStdString();
            EXPECT_TRUE(log.containsError("updatePreview: no preview, " + look.message));
        }
    }
}

// A picture's preview is drawn from the picture where it lies: a converted copy of the whole, as
// large as the picture, would be held beside it and the still while the still is drawn. What a
// render lets go waits in the raster pool for a while, so the largest it made is there to see.
TEST(PreviewRendering, APictureIsDrawnWithoutAWholeCopyOfIt)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    auto document = makeDocument(ContentType::image);
    ASSERT_TRUE(document->setContent(picture));
    SnapshotSettings settings = document->snapshotSettings();
    settings.snapshotAttributes = SnapshotAttributes(); // the picture alone: no layer as large as it but the still
    document->setSnapshotSettings(settings);

    MainViewController view;
    RasterBufferPool::releaseHeld();
    view.showDocument(document, false);
    const QImage shown = testing::shownPreview(view);
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_EQ(shown.pixel(800, 600), picture.pixel(800, 600));
    EXPECT_LT(RasterBufferPool::heldBytes(), std::size_t(picture.sizeInBytes()));
}

} // namespace
} // namespace corvane
