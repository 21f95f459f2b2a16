// The movie preview's compositor updates: at most one per shown frame, the latest look winning,
// never applied to another document than the one it was made for.

#include "Corvane/documents/CorvaneDocument.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using testing::makeDocument;

// What the compositor was holding at each update of its video composition.
struct CompositorUpdate {
    std::optional<SnapshotAttributes> snapshotAttributes;
    std::optional<MovieAttributes> movieAttributes;
    // A new object at each update, so comparing this pointer with the one the engine holds shows
    // which update the player was given, not just that it was given one.
    std::shared_ptr<MovieVideoComposition> videoComposition;
};

// A compositor that composes nothing and records its video-composition updates.
class RecordingCompositor : public MovieCompositorInterface {
public:
    // The references lead to the module's list and counter, so the module must outlive each
    // compositor it made.
    RecordingCompositor(std::vector<CompositorUpdate>& updates, int& alive) : updates_(updates), alive_(alive)
    {
        ++alive_;
    }
    ~RecordingCompositor() override { --alive_; }
    // A copy would lower the counter when it goes without having raised it, so copying is ruled
    // out.
    RecordingCompositor(const RecordingCompositor&) = delete;
    RecordingCompositor& operator=(const RecordingCompositor&) = delete;

    // The two setters only remember what they are given. Nothing enters the list until
    // updateVideoComposition() records both values together, so an entry shows the look in force
    // at that moment.
    void setSnapshotAttributes(std::optional<SnapshotAttributes> attributes) override
    {
        snapshot_ = std::move(attributes);
    }
    void setMovieAttributes(std::optional<MovieAttributes> attributes) override { movie_ = std::move(attributes); }
    void updateTimeBounds() override {}
    std::expected<bool, MovieCompositorError> update(const MovieContent&) override { return false; }
    std::expected<void, MovieCompositorError> updateVideoComposition() override
    {
        videoComposition_ = std::make_shared<MovieVideoComposition>();
        updates_.push_back({snapshot_, movie_, videoComposition_});
        return {};
    }
    std::shared_ptr<const MovieComposition> composition() const override { return nullptr; }
    std::shared_ptr<MovieVideoComposition> videoComposition() const override { return videoComposition_; }
    std::shared_ptr<MovieAudioMix> audioMix() const override { return nullptr; }
    void setLayoutChangesObserver(LayoutChangesObserver) override {}
    const std::optional<Layout>& layout() const override { return layout_; }
    bool applyEffects() const override { return true; }
    void setApplyEffects(bool) override {}
    void setTimeBounds(RationalTime, RationalTime) override {}
    void removeAllTracks() override {}
    std::shared_ptr<const MovieVideoComposition> videoCompositionAt(wren::Size) const override { return nullptr; }
    std::optional<wren::Size> renderSize() const override { return std::nullopt; }

private:
    std::vector<CompositorUpdate>& updates_;
    int& alive_;
    std::optional<SnapshotAttributes> snapshot_;
    std::optional<MovieAttributes> movie_;
    std::shared_ptr<MovieVideoComposition> videoComposition_;
    std::optional<Layout> layout_;
};

// A movie module whose compositors record; the editor's player has an engine of its own.
class RecordingMovieModule : public MovieModule {
public:
    // Written through the const factory's compositors.
    mutable std::vector<CompositorUpdate> updates;
    // Raised by a compositor's constructor and lowered by its destructor, so it tells a compositor
    // kept for the next movie from one let go.
    mutable int compositorsAlive = 0;

    // Successive compositors share one list and one counter, so a test can go on counting updates
    // after the editor has changed compositors.
    std::unique_ptr<MovieCompositorInterface> makeMovieCompositor(bool) const override
    {
        return std::make_unique<RecordingCompositor>(updates, compositorsAlive);
    }
    std::unique_ptr<MoviePlayerEngine> makeMoviePlayerEngine(std::shared_ptr<MoviePlayerClock>) const override
    {
        return nullptr;
    }
    bool waitForEndedPlayers(std::chrono::milliseconds) const override { return true; }
    std::shared_ptr<AnimatedSnapshotFactoryInterface>
    makeAnimatedSnapshotFactory(std::shared_ptr<const StillRenderer>, const SnapshotAttributes&,
                                const AnimationAttributes&) const override
    {
        return nullptr;
    }
    std::shared_ptr<ExportJobExporter> makeExportJobExporter(SnapshotContent, SnapshotAttributes, AnimationAttributes,
                                                             MovieAttributes, SnapshotFormat, wren::Size) const override
    {
        return nullptr;
    }
    std::optional<MediaTracks> mediaTracks(const std::filesystem::path&) const override { return std::nullopt; }
    std::optional<std::string> cameraWithLocalizedName(std::string_view) const override { return std::nullopt; }
    std::vector<std::string> snapshotDeviceNames() const override { return {}; }
    std::unique_ptr<CapturePhotoInterface> makeCapturePhoto(std::string) const override { return nullptr; }
    void enableScreenCaptureDevicesIfNeeded() const override {}
    bool microphoneAvailable() const override { return false; }
    bool cameraAvailable() const override { return false; }
    std::shared_ptr<CaptureStreamInterface> makeCaptureStream(const CaptureStreamDevices&) const override
    {
        return nullptr;
    }
    std::unique_ptr<CaptureDeviceListInterface> makeCaptureDevices(const CaptureMediaType&) const override
    {
        return nullptr;
    }
};

// Member order matters here. The module and the modifiers come before the preview, whose
// initialiser calls services(), and being destroyed after it they are still there while the editor
// lets go of its compositor.
class MoviePreviewUpdatesTest : public ::testing::Test {
protected:
    RecordingMovieModule module;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    testing::PreviewEditor preview{services()};
    MainViewController& editor = preview.editor;
    testing::FakePlayer& player = *preview.player;
    std::vector<CompositorUpdate>& updates = module.updates;

    // Runs while the fixture is still being constructed. The lambdas capture the fixture and read
    // its members when called, so a test can change the modifiers after the editor has been made.
    MainViewServices services()
    {
        MainViewServices services = MainViewServices::standard();
        services.openMovieModule = [this] { return static_cast<const MovieModule*>(&module); };
        services.modifiers = [this] { return modifiers; };
        return services;
    }

    // A movie shown, and the frame of its first preview over.
    std::shared_ptr<CorvaneDocument> showMovie()
    {
        auto document = makeDocument(ContentType::video);
        editor.showDocument(document, false);
        // Leaves a quiet frame behind: the first change a test then makes is applied at once
        // instead of waiting behind the update of the showing itself.
        endFrame();
        return document;
    }

    // Runs events until the frame timer is inactive, and returns at once if it already is. The
    // assertion leaves this helper alone, so a timeout fails the test without stopping its body.
    void endFrame()
    {
        ASSERT_TRUE(testing::waitFor([this] { return !editor.moviePreviewFrameTimer().isActive(); }));
    }

    // The cursor's width marks which change an update carries. Without movie attributes it gives
    // -1, a width that no test sets.
    static double cursorSize(const CompositorUpdate& update)
    {
        return update.movieAttributes ? update.movieAttributes->cursorAttributes.size.width : -1;
    }
};

TEST_F(MoviePreviewUpdatesTest, TheFirstChangeGoesAtOnceAndTheRestOfItsFrameInOneUpdateWithTheLatestLook)
{
    showMovie();
    ASSERT_NE(player.engine(), nullptr);
    // Showing the movie may have made updates of its own, so the test counts from here instead of
    // from zero.
    const std::size_t before = updates.size();
    const int handedOver = player.engine()->videoCompositionsSet;

    editor.settingsObject.setMovieCursorSize(31);
    ASSERT_EQ(updates.size(), before + 1) << "a change after a quiet frame waits for nothing";
    EXPECT_EQ(cursorSize(updates.back()), 31);
    EXPECT_EQ(player.engine()->videoComposition, updates.back().videoComposition);

    // No events run between these three changes, so the frame timer cannot fire: the count stays
    // at the one update made for 31.
    for (const double size : {32, 33, 34}) editor.settingsObject.setMovieCursorSize(size);
    EXPECT_EQ(updates.size(), before + 1);
    endFrame();
    ASSERT_EQ(updates.size(), before + 2);
    // The second update carries 34. With just two updates since the start, 32 and 33 had none of
    // their own.
    EXPECT_EQ(cursorSize(updates.back()), 34);
    EXPECT_EQ(player.engine()->videoComposition, updates.back().videoComposition);
    // One composition for 31 and one for 34: the player is handed exactly as many as the
    // compositor made.
    EXPECT_EQ(player.engine()->videoCompositionsSet, handedOver + 2);

    endFrame(); // the frame after the folded update, with nothing left to apply
    EXPECT_EQ(updates.size(), before + 2);
    EXPECT_EQ(editor.document()->snapshotSettings().movieAttributes->cursorAttributes.size.width, 34)
        << "every change is stored at once, whatever the preview waits for";
}

// What waits belongs to the document it was made for: none of it reaches the compositor once
// another is shown.
TEST_F(MoviePreviewUpdatesTest, ShowingAnotherDocumentDropsTheWaitingChange)
{
    for (const ContentType next : {ContentType::video, ContentType::image}) {
        SCOPED_TRACE(rawValue(next));
        showMovie();
        // Uses up the update that a quiet frame allows at once, which leaves the next change
        // waiting.
        editor.settingsObject.setMovieCursorSize(31);
        editor.settingsObject.setMovieCursorSize(32); // waits for the frame's end
        const std::size_t before = updates.size();

        editor.showDocument(makeDocument(next), false);
        // A movie shown next brings one update of its own, an image none. Anything above that
        // would be the dropped change coming through.
        const std::size_t shownMovie = next == ContentType::video ? 1u : 0u;
        EXPECT_EQ(updates.size() - before, shownMovie) << "a movie shown is previewed at once";
        endFrame();
        // Asked again once the frame is over, the moment at which the waiting change would have
        // been applied.
        EXPECT_EQ(updates.size() - before, shownMovie);
        // Looks at the updates made since the switch. For the image the range is empty; for the
        // movie it holds that movie's own update, which must not carry the 32 set for the document
        // before.
        for (std::size_t index = before; index < updates.size(); ++index)
            EXPECT_NE(cursorSize(updates[index]), 32) << "update " << index;
    }
}

// A movie left keeps no compositor (nor the backdrops it rendered at the movie's size): it goes,
// and the next movie gets another.
TEST_F(MoviePreviewUpdatesTest, AMovieLeftLetsItsCompositorGo)
{
    showMovie();
    EXPECT_EQ(module.compositorsAlive, 1);
    editor.showDocument(makeDocument(ContentType::image), false);
    // Zero here, so the one counted after the next showMovie() is newly made and not the first one
    // kept.
    EXPECT_EQ(module.compositorsAlive, 0);
    showMovie();
    EXPECT_EQ(module.compositorsAlive, 1);
}

// A frame copied from the movie is drawn with the look of the last change, not of the one before.
TEST_F(MoviePreviewUpdatesTest, CopyingAFrameAppliesTheWaitingChangeFirst)
{
    showMovie();
    // The editor asks for the modifiers when the item is made, and a movie gives its current frame
    // only with Alt held.
    modifiers = Qt::AltModifier;
    editor.settingsObject.setMovieCursorSize(31);
    editor.settingsObject.setMovieCursorSize(32);
    const std::size_t before = updates.size();

    (void)editor.createPasteboardItemForContent();
    // No events have run since the change to 32, so this update was made inside the copying call
    // itself and not by the frame timer.
    ASSERT_EQ(updates.size(), before + 1);
    EXPECT_EQ(cursorSize(updates.back()), 32);
    endFrame();
    // The frame's end finds nothing waiting: the change applied early for the copy is not applied
    // a second time.
    EXPECT_EQ(updates.size(), before + 1);
}

// A frame is the player's display tick, whatever the movie's rate.
TEST_F(MoviePreviewUpdatesTest, AFrameLastsOneTickOfThePlayersDisplay)
{
    showMovie();
    // No known duration, then 1/30 s and 1/120 s. An interval taken from the movie would come to
    // about 33 or 8 ms instead of 16.
    for (const std::optional<RationalTime> frameDuration : {std::optional<RationalTime>(), std::optional(RationalTime(1, 30)),
                                                            std::optional(RationalTime(1, 120))}) {
        player.engine()->givenFrameDuration = frameDuration;
        // One more than the current size, so that each round makes a real change and starts the
        // timer.
        editor.settingsObject.setMovieCursorSize(editor.settingsObject.movieCursorSize() + 1);
        EXPECT_EQ(editor.moviePreviewFrameTimer().interval(), 16);
        endFrame();
    }
}

} // namespace
} // namespace corvane
