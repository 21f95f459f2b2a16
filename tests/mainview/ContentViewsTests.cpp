#include "Corvane/controls/WFInfosView.h"
#include "Corvane/controls/WFMediaControlButton.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "platform/system/WorkPools.h"

#include <QLabel>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <cstdlib>
#include <semaphore>

namespace corvane {
namespace {

using testing::FakePlayer;
using testing::makeDocument;

struct ContentViewCase {
    const char* name;
    std::optional<ContentType> kind; // none: no document
    ContentView shown;
    bool movieControls;
};

class ContentViewsTest : public ::testing::TestWithParam<ContentViewCase> {
protected:
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;

    void show(std::optional<ContentType> kind)
    {
        editor.showDocument(kind ? makeDocument(*kind) : nullptr, false);
    }
};

TEST_P(ContentViewsTest, ShowsTheViewOfTheKindAndLetsTheOthersGo)
{
    const ContentViewCase& c = GetParam();
    // What a movie left behind: a picture in the image view, an item in the player.
    show(ContentType::video);
    editor.imageView->setImage(QImage(30, 20, QImage::Format_ARGB32));
    ASSERT_NE(preview.player->currentItem(), nullptr);

    show(c.kind);
    EXPECT_EQ(editor.shownContentView(), c.shown);
    EXPECT_EQ(editor.movieControlsStackView->isHidden(), !c.movieControls);
    EXPECT_EQ(editor.playButton->isHidden(), !c.movieControls);
    if (c.shown != ContentView::image) {
        EXPECT_TRUE(editor.imageView->image().isNull());
    }
    EXPECT_EQ(preview.player->currentItem() != nullptr, c.shown == ContentView::movie);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentViewsTest,
                         ::testing::Values(ContentViewCase{"NoDocument", std::nullopt, ContentView::none, false},
                                           ContentViewCase{"NoContent", ContentType::none, ContentView::none, false},
                                           ContentViewCase{"Text", ContentType::text, ContentView::image, false},
                                           ContentViewCase{"Image", ContentType::image, ContentView::image, false},
                                           ContentViewCase{"Movie", ContentType::video, ContentView::movie, true}),
                         [](const auto& param) { return std::string(param.param.name); });

class ContentViewsFollowTest : public ::testing::Test {
protected:
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;
    FakePlayer& player = *preview.player;
    std::string infos() const { return editor.contentInfosView->textField()->text().toStdString(); }
};

TEST_F(ContentViewsFollowTest, ShowingAMovieTwiceLeavesOneConnectionOfEach)
{
    // The player view follows the player whatever is shown.
    const int playerViewReceivers = player.contextReceivers();
    editor.showDocument(makeDocument(ContentType::video), false);
    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_EQ(player.contextReceivers(), playerViewReceivers + 1);
    EXPECT_EQ(player.rateReceivers(), 1);

    editor.showDocument(makeDocument(ContentType::text), false);
    EXPECT_EQ(player.contextReceivers(), playerViewReceivers);
    EXPECT_EQ(player.rateReceivers(), 0);
}

TEST_F(ContentViewsFollowTest, TheInfoViewAndThePlayButtonFollowThePlayerOfAMovie)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    const WFAVPlayerItemContext context{RationalTime(2, 1), QSizeF(640, 360)};
    emit player.playerItemContextChanged(context);
    EXPECT_EQ(editor.contentInfosView->playerItemContext(), context);
    // A picture left in the image view of a movie is not described.
    editor.imageView->setImage(QImage(30, 20, QImage::Format_ARGB32));
    EXPECT_EQ(editor.contentInfosView->playerItemContext(), context);

    ASSERT_NE(player.engine(), nullptr);
    player.engine()->setRate(1);
    EXPECT_TRUE(editor.playButton->isChecked());
    player.engine()->setRate(0);
    EXPECT_FALSE(editor.playButton->isChecked());
}

TEST_F(ContentViewsFollowTest, AfterAMovieTheInfoViewDescribesTheStillNotThePlayer)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    editor.showDocument(makeDocument(ContentType::image), false);
    editor.imageView->setImage(QImage(30, 20, QImage::Format_ARGB32));
    EXPECT_EQ(infos(), "30x20");
    emit player.playerItemContextChanged(WFAVPlayerItemContext{RationalTime(2, 1), QSizeF(640, 360)});
    EXPECT_EQ(infos(), "30x20");
    EXPECT_EQ(player.currentItem(), nullptr);
}

// Columns one pixel wide, black and white in turn: sampled, the picture shows one or the other;
// scaled smoothly, grey.
QImage blackAndWhiteColumns(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = x % 2 ? 0xffffffffu : 0xff000000u;
    }
    return image;
}

int previewCentreGrey(PreviewImageView& view)
{
    const QImage shot = view.grab().toImage();
    return qGray(shot.pixel(shot.width() / 2, shot.height() / 2));
}

// A large preview is drawn without being scaled smoothly in the paint, which takes seconds for the
// largest: the smooth picture is made on the render pool, and drawn once there.
TEST(PreviewImageViewTest, ALargePreviewIsDrawnSampledUntilItsSmoothPictureIsMadeOnTheRenderPool)
{
    PreviewImageView view;
    view.resize(300, 200);
    view.setImage(blackAndWhiteColumns({3000, 2000}));

    // The render pool is busy with other work: the paint does not wait for it.
    QThreadPool& pool = renderPool();
    std::counting_semaphore<64> gate(0);
    const int threads = pool.maxThreadCount();
    for (int i = 0; i < threads; ++i) pool.start([&gate] { gate.acquire(); });
    const int sampled = previewCentreGrey(view);
    gate.release(threads);
    EXPECT_TRUE(sampled == 0 || sampled == 255) << sampled;

    ASSERT_TRUE(testing::waitFor([&] { return std::abs(previewCentreGrey(view) - 128) < 16; }));

    // A small preview is scaled at once, as it takes no time.
    view.setImage(blackAndWhiteColumns({600, 400}));
    EXPECT_LT(std::abs(previewCentreGrey(view) - 128), 16);
}

} // namespace
} // namespace corvane
