#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/main-view/PresetSettings.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/MovieTrackSegmentView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/MovieCompositorOf.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/ShownPreview.h"
#include "platform/system/WorkPools.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

namespace corvane {
namespace {

using testing::makeDocument;

QImage previewPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(240, 180, 40));
    return image;
}

// A look that pads the content, so that its still differs in size from the bare content.
SnapshotAttributes paddedLook(double padding)
{
    SnapshotAttributes look;
    look.drawBackground = true;
    look.imageAttributes.padding = Padding(padding);
    look.textAttributes.padding = Padding(padding);
    return look;
}

std::shared_ptr<CorvaneDocument> imageDocument(const SnapshotAttributes& look)
{
    auto document = makeDocument(ContentType::image);
    (void)document->setContent(previewPicture(320, 200));
    SnapshotSettings settings = document->snapshotSettings();
    settings.snapshotAttributes = look;
    document->setSnapshotSettings(settings);
    return document;
}

// What a builder makes of the document's content with a look: the size the preview must have.
QSize builtSize(CorvaneDocument& document, const SnapshotAttributes& look)
{
    SnapshotBuilder builder(look, AnimationAttributes(), MovieAttributes(), SnapshotFormat::png);
    auto output = builder.snapshot(document.resolvedContent());
    if (!output || !std::holds_alternative<QImage>(*output)) return {};
    return std::get<QImage>(*output).size();
}

std::string storedSettings(CorvaneDocument& document) { return document.snapshotSettings().propertyList().value_or(""); }

class FakePlayerItem : public WFAVPlayerItem {
public:
    void setVideoComposition(std::shared_ptr<MovieVideoComposition> composition) override
    {
        videoComposition = std::move(composition);
        ++calls;
    }
    void setAudioMix(std::shared_ptr<MovieAudioMix> mix) override
    {
        audioMix = std::move(mix);
        ++calls;
    }
    std::shared_ptr<MovieVideoComposition> videoComposition;
    std::shared_ptr<MovieAudioMix> audioMix;
    int calls = 0;
};

// A player that makes an item of its own only when asked to.
class PreviewFakePlayer : public WFAVPlayer {
public:
    explicit PreviewFakePlayer(bool makesItems) : makesItems_(makesItems) {}
    float rate() const override { return 0; }
    void pause() override {}
    void startPlay() override {}
    void replaceCurrentItem() override { item.reset(); }
    void setUpPlayerItem(const WFAVPlayerItemParts&) override
    {
        if (makesItems_) item = std::make_unique<FakePlayerItem>();
    }
    WFAVPlayerItem* currentItem() override { return item.get(); }
    RationalTime startPlayTime() const override { return RationalTime::zero(); }
    void setStartPlayTime(RationalTime) override {}
    WFAVPlayerItemContext playerItemContext() const override { return {}; }
    std::optional<QImage> currentFrameImage() const override { return std::nullopt; }
    using WFAVPlayer::addTimeObserver;
    void addTimeObserver(const QString&, TimeObserver) override {}
    void removeTimeObserver(const QString&) override {}
    RationalTime currentTime() const override { return RationalTime::zero(); }
    void seek(RationalTime, std::function<void(bool)>) override {}
    std::optional<RationalTime> frameDuration() const override { return std::nullopt; }
    std::unique_ptr<FakePlayerItem> item;

private:
    bool makesItems_;
};

// Gives the view a fake player and returns it.
PreviewFakePlayer& useFakePlayer(MainViewController& view, bool makesItems)
{
    auto player = std::make_unique<PreviewFakePlayer>(makesItems);
    PreviewFakePlayer& fake = *player;
    view.setMoviePlayer(std::move(player));
    return fake;
}

class FakeSettingsSidebar : public SnapshotSettingsViewController {
public:
    void reloadPanes() override { ++reloads; }
    int reloads = 0;
};

TEST(MainViewPreviewTest, StillShowsTheBuilderOutputOfTheStoredLook)
{
    for (ContentType type : {ContentType::text, ContentType::image}) {
        SCOPED_TRACE(std::string(rawValue(type)));
        auto document = type == ContentType::image ? imageDocument(paddedLook(40)) : makeDocument(ContentType::text);
        if (type == ContentType::text) {
            SnapshotSettings settings = document->snapshotSettings();
            settings.snapshotAttributes = paddedLook(40);
            document->setSnapshotSettings(settings);
        }
        MainViewController view;
        view.buildingPreviewInfosView->show();
        view.showDocument(document, false);

        const QSize expected = builtSize(*document, paddedLook(40));
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(testing::shownPreview(view).size(), expected);
        EXPECT_NE(expected, builtSize(*document, paddedLook(0))) << "the look must show in the size";
        EXPECT_TRUE(view.imageView->animates());
        EXPECT_TRUE(view.buildingPreviewInfosView->isHidden());

        // For a look at the view: CORVANE_SCREENSHOT_DIR=/tmp/somewhere.
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            view.resize(900, 560);
            view.grab().save(QString::fromLocal8Bit(folder) + "/main-view-" + QString::fromUtf8(rawValue(type).data(), qsizetype(rawValue(type).size())) + ".png");
        }
    }
}

TEST(MainViewPreviewTest, TemporaryLookIsShownWithoutBeingStoredAndGoesAway)
{
    auto document = imageDocument(paddedLook(40));
    MainViewController view;
    view.showDocument(document, false);
    const QSize stored = testing::shownPreview(view).size();
    const std::string before = storedSettings(*document);

    view.updatePreview(paddedLook(0));
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(320, 200)) << "the temporary look replaces the stored one whole";
    EXPECT_EQ(storedSettings(*document), before);
    EXPECT_EQ(document->undoManager().count(), 0);

    view.updatePreview();
    EXPECT_EQ(testing::shownPreview(view).size(), stored);
}

TEST(MainViewPreviewTest, WithoutDocumentNothingChanges)
{
    MainViewController view;
    view.imageView->setImage(previewPicture(10, 10));
    view.buildingPreviewInfosView->show();
    view.updatePreview(paddedLook(5));
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(10, 10));
    EXPECT_FALSE(view.buildingPreviewInfosView->isHidden());
}

TEST(MainViewPreviewTest, EmptyDocumentClearsThePreviousPictureAndLogs)
{
    MainViewController view;
    view.showDocument(imageDocument(paddedLook(0)), false);
    ASSERT_FALSE(testing::shownPreview(view).isNull());

    testing::CapturedLog log(wren::LogLevel::error);
    view.showDocument(makeDocument(ContentType::none), false);
    EXPECT_TRUE(testing::shownPreview(view).isNull()) << "the earlier document's picture must not stay";
    EXPECT_TRUE(log.containsError("updatePreview: no preview, the document has no content"));
}

TEST(MainViewPreviewTest, LeavingADocumentEndsItsHistory)
{
    QTemporaryDir folder;
    auto document = imageDocument(paddedLook(0));
    const std::filesystem::path package = folder.filePath("A.corvaneSnapshot").toStdString();
    document->setDocumentUrl(package);
    document->undoManager().push(new QUndoCommand(QStringLiteral("earlier")));

    MainViewController view;
    view.showDocument(document, true);
    EXPECT_EQ(document->undoManager().count(), 1) << "showing keeps the history";
    view.showDocument(makeDocument(ContentType::text), true);
    EXPECT_EQ(document->undoManager().count(), 0) << "leaving ends it";
    view.showDocument(nullptr, false);
    EXPECT_EQ(view.undoManager(), nullptr);
    EXPECT_TRUE(testing::shownPreview(view).isNull());
    CorvaneDocument::waitForSaves(); // the document left is written into its folder before that goes
}

// A settings change: one undo step, the settings stored with the document's identity kept, the
// save timer started, the preview rebuilt; the previous document saved when another is shown.
TEST(MainViewPreviewTest, SettingsChangeIsStoredUndoableAndSaved)
{
    QTemporaryDir folder;
    std::vector<PresentableError> shown;
    const ErrorShower previousShower = setErrorShower([&](const PresentableError& error) { shown.push_back(error); });
    auto document = imageDocument(paddedLook(0));
    SnapshotSettings named = document->snapshotSettings();
    named.name = "Named";
    named.presetBuiltInName = "default";
    document->setSnapshotSettings(named);
    const std::filesystem::path package = folder.filePath("A.corvaneSnapshot").toStdString();
    document->setDocumentUrl(package);
    const auto saved = document->save(package);
    ASSERT_TRUE(saved) << errorDescription(saved.error());

    MainViewController view;
    view.showDocument(document, false);
    view.settingsObject.setImageContentPadding(30);

    SnapshotSettings changed = document->snapshotSettings();
    ASSERT_TRUE(changed.snapshotAttributes);
    EXPECT_EQ(changed.snapshotAttributes->imageAttributes.padding, Padding(30));
    EXPECT_EQ(changed.id, named.id) << "what the panels do not edit stays";
    EXPECT_EQ(changed.name, "Named");
    EXPECT_EQ(changed.presetBuiltInName, std::optional<std::string>("default"));
    EXPECT_EQ(document->undoManager().count(), 1);
    EXPECT_TRUE(view.saveTimer().isActive());
    EXPECT_EQ(view.saveTimer().interval(), 3000);
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(380, 260));

    document->undoManager().undo();
    EXPECT_EQ(document->snapshotSettings().snapshotAttributes->imageAttributes.padding, Padding(0));
    EXPECT_EQ(view.settingsObject.imageContentPadding(), 0);
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(320, 200));
    EXPECT_EQ(document->undoManager().count(), 1) << "restoring is no new step";
    document->undoManager().redo();
    EXPECT_EQ(document->snapshotSettings().snapshotAttributes->imageAttributes.padding, Padding(30));

    view.showDocument(makeDocument(ContentType::text), true);
    EXPECT_FALSE(view.saveTimer().isActive()) << "the document shown has nothing to save; the one left is written";
    ASSERT_TRUE(testing::waitFor([&] {
        corvane::waitForWorkPools(std::chrono::milliseconds(10));
        auto reread = SnapshotSettings::read(package / "snapshotSettings.json");
        return reread && reread->snapshotAttributes &&
               reread->snapshotAttributes->imageAttributes.padding == Padding(30);
    }));
    EXPECT_TRUE(shown.empty());
    setErrorShower(previousShower);
}

TEST(MainViewPreviewTest, AChangeWaitingForItsSaveIsWrittenWhenTheViewCloses)
{
    QTemporaryDir folder;
    auto document = imageDocument(paddedLook(0));
    const std::filesystem::path package = folder.filePath("A.corvaneSnapshot").toStdString();
    document->setDocumentUrl(package);
    ASSERT_TRUE(document->save(package));
    {
        MainViewController view;
        view.showDocument(document, false);
        view.settingsObject.setImageContentPadding(12);
        ASSERT_TRUE(view.saveTimer().isActive());
    }
    const auto reread = SnapshotSettings::read(package / "snapshotSettings.json");
    ASSERT_TRUE(reread && reread->snapshotAttributes);
    EXPECT_EQ(reread->snapshotAttributes->imageAttributes.padding, Padding(12));
}

TEST(PresetSettingsTest, PresetReplacesTheLookButNotTheAnnotationsNorWhatLiesOutside)
{
    SnapshotAttributes preset = paddedLook(25);
    preset.drawBackground = true;
    preset.textAttributes.fontSize = 21;
    preset.imageSize = "w=1200,h=630";
    preset.annotationsAttributes.redactionAttributes.hideEmail = true;

    SnapshotAttributes annotated;
    annotated.annotationsAttributes.hasAnnotations = true;
    annotated.annotationsAttributes.annotations.resize(2);

    SnapshotSettings everything;
    everything.name = "Mine";
    everything.presetBuiltInName = "default";
    everything.animationAttributes = AnimationAttributes();
    everything.animationAttributes->duration = 3;
    everything.movieAttributes = MovieAttributes();
    everything.movieAttributes->showVideoComment = false;
    everything.logoAttibutes = LogoAttributes();
    everything.themeAttributes = ThemeAttributes();

    struct Case {
        const char* name;
        std::optional<SnapshotAttributes> documentLook;
        bool withEverythingElse;
        bool annotationsFromDocument;
    };
    const Case cases[] = {
        {"annotated document", annotated, true, true},
        {"document without look", std::nullopt, true, false},
        {"bare document with a look", annotated, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SnapshotSettings current = test.withEverythingElse ? everything : SnapshotSettings();
        current.snapshotAttributes = test.documentLook;
        const SnapshotSettings merged = settingsWithPreset(current, preset);

        ASSERT_TRUE(merged.snapshotAttributes);
        SnapshotAttributes expected = preset;
        if (test.annotationsFromDocument) expected.annotationsAttributes = test.documentLook->annotationsAttributes;
        EXPECT_EQ(merged.snapshotAttributes->jsonString(), expected.jsonString());

        // Everything outside the look is the document's, absent members included.
        SnapshotSettings rest = merged;
        rest.snapshotAttributes.reset();
        current.snapshotAttributes.reset();
        EXPECT_EQ(rest.propertyList().value_or("?"), current.propertyList().value_or("!"));
    }
}

// The three looks are the edited record's, absent ones included; every other member of the
// record is the document's, whichever of the two has it.
TEST(PresetSettingsTest, EditsReplaceTheThreeLooksAndKeepEverythingElseOfTheDocument)
{
    SnapshotSettings document;
    document.name = "Mine";
    document.thumbnail = Image(QImage(2, 2, QImage::Format_ARGB32_Premultiplied));
    document.presetBuiltInName = "default";
    document.snapshotAttributes = paddedLook(5);
    document.movieAttributes = MovieAttributes();
    document.logoAttibutes = LogoAttributes();
    document.themeAttributes = ThemeAttributes();

    SnapshotSettings edited;
    edited.snapshotAttributes = paddedLook(25);
    edited.animationAttributes = AnimationAttributes();
    edited.animationAttributes->duration = 3;
    edited.name = "Not the document's";

    const SnapshotSettings merged = settingsWithEdits(document, edited);
    SnapshotSettings looks = merged, rest = merged;
    for (SnapshotSettings* record : {&looks, &edited}) {
        SnapshotSettings bare;
        bare.id = "ID";
        bare.snapshotAttributes = record->snapshotAttributes;
        bare.animationAttributes = record->animationAttributes;
        bare.movieAttributes = record->movieAttributes;
        *record = bare;
    }
    EXPECT_EQ(looks.propertyList().value_or("?"), edited.propertyList().value_or("!"));
    for (SnapshotSettings* record : {&rest, &document}) {
        record->snapshotAttributes.reset();
        record->animationAttributes.reset();
        record->movieAttributes.reset();
    }
    EXPECT_EQ(rest.propertyList().value_or("?"), document.propertyList().value_or("!"));
}

TEST(MainViewPreviewTest, ApplyingAPresetRestylesTheDocumentAndReloadsThePanes)
{
    MainViewController view;
    FakeSettingsSidebar sidebar;
    view.snapshotSettingsViewController = &sidebar;
    view.applySnapshotSettings(paddedLook(10));
    EXPECT_EQ(sidebar.reloads, 0) << "no document, nothing to restyle";

    auto document = imageDocument(paddedLook(0));
    SnapshotSettings annotated = document->snapshotSettings();
    annotated.snapshotAttributes->annotationsAttributes.redactionAttributes.hideEmail = true;
    document->setSnapshotSettings(annotated);
    view.showDocument(document, false);
    sidebar.reloads = 0;

    view.applySnapshotSettings(paddedLook(10));
    const SnapshotSettings stored = document->snapshotSettings();
    EXPECT_EQ(stored.id, annotated.id);
    EXPECT_EQ(stored.snapshotAttributes->imageAttributes.padding, Padding(10));
    EXPECT_TRUE(stored.snapshotAttributes->annotationsAttributes.redactionAttributes.hideEmail);
    EXPECT_EQ(document->undoManager().count(), 1);
    EXPECT_EQ(sidebar.reloads, 1);
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(340, 220));

    view.snapshotSettingsViewController = nullptr;
    view.applySnapshotSettings(paddedLook(0));
    EXPECT_EQ(testing::shownPreview(view).size(), QSize(320, 200)) << "previewed also without a sidebar";
}

TEST(MainViewPreviewTest, ConfirmationButtonsAreOkThenCancel)
{
    EXPECT_EQ(MainViewController::okCancelButtonTitles(), QStringList({"OK", "Cancel"}));
}

// Recordings: one short testsrc movie in a package, and movie documents without a main video.
class MainViewMoviePreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        const std::string movie = folder_->filePath("source.mov").toStdString();
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 '" + movie + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static std::shared_ptr<CorvaneDocument> movieDocument()
    {
        auto document = makeDocument(ContentType::none);
        document->setDocumentUrl(folder_->filePath(QStringLiteral("Movie.corvaneSnapshot")).toStdString());
        EXPECT_TRUE(document->setContent(MovieContent(QUrl::fromLocalFile(folder_->filePath("source.mov")), std::nullopt, std::nullopt, std::nullopt)));
        return document;
    }

    static MovieAttributes temporaryMovieAttributes()
    {
        MovieAttributes attributes;
        attributes.showVideoComment = false;
        attributes.frameRate = MediaTime(1, 24);
        return attributes;
    }

    // The movie shown, and the frame of its first preview over: the next change goes at once.
    static void showQuietly(MainViewController& view, std::shared_ptr<CorvaneDocument> document)
    {
        view.showDocument(std::move(document), false);
        ASSERT_TRUE(testing::waitFor([&view] { return !view.moviePreviewFrameTimer().isActive(); }));
    }

    static inline QTemporaryDir* folder_ = nullptr;
};

TEST_F(MainViewMoviePreviewTest, PlayerItemGetsTheNewCompositionOfTheTemporaryLook)
{
    MainViewController view;
    PreviewFakePlayer* player = &useFakePlayer(view, true);
    showQuietly(view, movieDocument());

    view.updatePreview(paddedLook(12), std::nullopt, temporaryMovieAttributes());
    ASSERT_TRUE(testing::movieCompositorOf(view).movieAttributes());
    EXPECT_FALSE(testing::movieCompositorOf(view).movieAttributes()->showVideoComment);
    EXPECT_EQ(testing::movieCompositorOf(view).snapshotAttributes()->imageAttributes.padding, Padding(12));
    EXPECT_NE(player->item->videoComposition, nullptr);
    EXPECT_EQ(player->item->videoComposition, testing::movieCompositorOf(view).videoComposition());
    EXPECT_EQ(player->item->audioMix, testing::movieCompositorOf(view).audioMix());
    EXPECT_TRUE(testing::shownPreview(view).isNull()) << "a recording draws no still";
}

TEST_F(MainViewMoviePreviewTest, WithoutPlayerItemTheCompositorIsStillUpdated)
{
    MainViewController view;
    useFakePlayer(view, false);
    showQuietly(view, movieDocument());

    testing::CapturedLog log(wren::LogLevel::error);
    view.updatePreview(std::nullopt, std::nullopt, temporaryMovieAttributes());
    EXPECT_EQ(log.errors(), std::vector<std::string>({"playerItem not found..."}));
    EXPECT_FALSE(testing::movieCompositorOf(view).movieAttributes()->showVideoComment);
    EXPECT_NE(testing::movieCompositorOf(view).videoComposition(), nullptr);
}

TEST_F(MainViewMoviePreviewTest, CompositorWithoutMainVideoTrackIsLoggedAndLeavesTheItem)
{
    MainViewController view;
    PreviewFakePlayer* player = &useFakePlayer(view, true);
    showQuietly(view, makeDocument(ContentType::video)); // a recording without files

    testing::CapturedLog log(wren::LogLevel::error);
    view.updatePreview(std::nullopt, std::nullopt, temporaryMovieAttributes());
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "main video track not found");
    EXPECT_TRUE(errors[1].starts_with(
        "updatePreview(with:temporaryAnimationAttributes:tempMovieAttributes:):1225 error : "))
        << errors[1];
    EXPECT_FALSE(testing::movieCompositorOf(view).movieAttributes()->showVideoComment) << "the attributes are kept";
    EXPECT_EQ(player->item->calls, 0);
}

// A trim stored past the end of the movie (0.5 s) keeps nothing of it, and the whole movie is
// shown, with every timed item where it was on the movie: the editor drops the trim and moves the
// items with it. The document is not changed until the user's first edit, which stores the two
// together; the user is told at each opening until then. A trim within the movie is kept.
TEST_F(MainViewMoviePreviewTest, ATrimPastTheMoviesEndIsLeftOutWithItsItemsAndTold)
{
    const struct Case {
        const char* name;
        MediaTime start, end;
        bool leftOut;
    } cases[] = {
        {"a trim within the movie", {120, 600}, {240, 600}, false},
        {"a trim past the end", {600, 600}, {900, 600}, true},
        {"a trim from the end to the end", {300, 600}, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PresentedErrors presented;
        const auto document = movieDocument();
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        MovieAttributes movie;
        movie.startTime = c.start;
        movie.endTime = c.end;
        EffectAttributes zoom;
        zoom.effectName = "zoom";
        zoom.startTime = {60, 600};
        zoom.duration = {120, 600};
        movie.effects = {zoom};
        settings.movieAttributes = movie;
        document->setSnapshotSettings(settings);
        document->undoManager().clear();
        // On the whole movie, where the zoom shows, and the trim the editor shows.
        const RationalTime zoomOnTheMovie = c.start.cmTime() + RationalTime(60, 600);
        const RationalTime shownStart = c.leftOut ? RationalTime::zero() : c.start.cmTime();
        const RationalTime shownZoom = c.leftOut ? zoomOnTheMovie : RationalTime(60, 600);

        for (const char* opening : {"first opening", "second opening"}) {
            SCOPED_TRACE(opening);
            presented.clear();
            MainViewController view;
            useFakePlayer(view, true);
            showQuietly(view, document);
            view.loadMovieContent(); // loaded again, nothing more is told
            ASSERT_EQ(presented.size(), c.leftOut ? 1u : 0u);
            if (c.leftOut) {
                EXPECT_EQ(presented[0].failureReason, trimPastMovieEndNotice().failureReason);
            }
            EXPECT_EQ(view.settingsObject.startTime(), shownStart.convertScale(600).value);
            ASSERT_EQ(view.settingsObject.movieEffects().size(), 1);
            EXPECT_EQ(view.settingsObject.movieEffects().front()->startTime, shownZoom) << "the zoom stays where it shows";
            EXPECT_EQ(testing::movieCompositorOf(view).startTime(), shownStart);
            EXPECT_EQ(testing::movieCompositorOf(view).movieAttributes()->effects.at(0).startTime.cmTime(), shownZoom);

            const MovieAttributes& stored = document->snapshotSettings().movieAttributes.value();
            EXPECT_EQ(stored.startTime.cmTime(), c.start.cmTime()) << "the document is not changed";
            EXPECT_EQ(stored.effects.at(0).startTime.cmTime(), RationalTime(60, 600));
            EXPECT_EQ(document->undoManager().count(), 0);
        }

        // The first edit stores the dropped trim and the items together, and nothing is told after.
        {
            MainViewController view;
            useFakePlayer(view, true);
            showQuietly(view, document);
            view.settingsObject.setMovieCropAnimation(true);
        }
        const MovieAttributes& edited = document->snapshotSettings().movieAttributes.value();
        EXPECT_EQ(edited.startTime.cmTime(), shownStart);
        EXPECT_EQ(edited.effects.at(0).startTime.cmTime(), shownZoom);
        presented.clear();
        MainViewController view;
        useFakePlayer(view, true);
        showQuietly(view, document);
        EXPECT_TRUE(presented.empty());
        EXPECT_EQ(view.settingsObject.movieEffects().front()->startTime, shownZoom);
    }
}

// The editor and the export place the items of a dropped trim at the same times of the movie, with
// a trim and items that are no whole 1/600 s: both move them by the trim's start as the editor
// holds it, 601/600 s for 1001/1000 s.
TEST_F(MainViewMoviePreviewTest, TheEditorAndTheExportPlaceTheItemsOfADroppedTrimAlike)
{
    testing::PresentedErrors presented;
    const auto document = movieDocument();
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    MovieAttributes movie;
    movie.startTime = {1001, 1000}; // past the 0.5 s movie's end
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = {-6, 7};
    zoom.duration = {1, 7};
    movie.effects = {zoom};
    movie.subtitlesAttributes.subtitles = {{"hi", {-9, 10}, {1, 10}, {}}};
    settings.movieAttributes = movie;
    AnnotationAttributes label;
    label.type = AnnotationType::text;
    label.start = {-2, 3};
    label.duration = {1, 10};
    settings.snapshotAttributes->annotationsAttributes.annotations = {label};
    document->setSnapshotSettings(settings);

    MainViewController view;
    useFakePlayer(view, true);
    showQuietly(view, document);
    ASSERT_EQ(view.settingsObject.startTime(), 0) << "the trim is dropped";
    const RationalTime trim(601, 600);
    const RationalTime editorZoom = view.settingsObject.movieEffects().at(0)->startTime;
    const RationalTime editorSubtitle = view.settingsObject.subtitles()->subtitles.subtitles.at(0).startTime;
    const RationalTime editorLabel = view.settingsObject.annotations().at(0)->startTime;
    EXPECT_EQ(editorZoom, RationalTime(-6, 7) + trim);
    EXPECT_EQ(editorSubtitle, RationalTime(-9, 10) + trim);
    EXPECT_EQ(editorLabel, RationalTime(-2, 3) + trim);

    // The export composes the stored look.
    MovieCompositor exporting(false);
    exporting.setSnapshotAttributes(settings.snapshotAttributes);
    exporting.setMovieAttributes(movie);
    exporting.updateTimeBounds();
    const SnapshotContent content = document->resolvedContent();
    ASSERT_TRUE(std::holds_alternative<MovieContent>(content));
    ASSERT_TRUE(exporting.update(std::get<MovieContent>(content)));
    ASSERT_TRUE(exporting.updateVideoComposition());
    const auto composition = std::dynamic_pointer_cast<const CompositorVideoComposition>(exporting.videoComposition());
    ASSERT_TRUE(composition);
    ASSERT_EQ(composition->videoComposition().instructions.size(), 1u);
    const auto* composed = CorvaneVideoCompositionInstruction::of(composition->videoComposition().instructions.front());
    ASSERT_TRUE(composed && composed->movieAttributes && composed->snapshotAttributes);
    EXPECT_EQ(composed->movieAttributes->effects.at(0).startTime.cmTime(), editorZoom);
    EXPECT_EQ(composed->movieAttributes->subtitlesAttributes.subtitles.at(0).startTime.cmTime(), editorSubtitle);
    EXPECT_EQ(composed->snapshotAttributes->annotationsAttributes.annotations.at(0).start.cmTime(), editorLabel);
}

// The effects lists kept for Undo and Redo are the shown document's: once another document is
// shown, none of the one left is held.
TEST_F(MainViewMoviePreviewTest, AnotherDocumentShownKeepsNoEffectsListOfTheOneLeft)
{
    const auto left = movieDocument();
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    MovieAttributes movie;
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.duration = {120, 600};
    movie.effects = {zoom, zoom};
    settings.movieAttributes = movie;
    left->setSnapshotSettings(settings);

    MainViewController view;
    useFakePlayer(view, true);
    showQuietly(view, left);
    ASSERT_EQ(view.settingsObject.movieEffects().size(), 2);
    const std::weak_ptr<EffectSettings> kept = view.settingsObject.movieEffects().at(0);

    view.showDocument(makeDocument(ContentType::none), false);
    EXPECT_TRUE(kept.expired()) << "an effects list of the document left is still held";
}

// The trim past the movie's end, dropped as the movie is shown, is no change of the user's: a visit
// to the trim mode that moves no marker stores nothing and writes nothing. A marker moved stores
// the new trim with the items where the editor shows them.
TEST_F(MainViewMoviePreviewTest, AVisitToTheTrimModeAfterATrimPastTheEndWasDroppedStoresOnlyAMovedMarker)
{
    testing::PresentedErrors presented;
    const auto document = movieDocument();
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    MovieAttributes movie;
    movie.startTime = {600, 600};
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = {-540, 600}; // at 0.1 s of the movie
    zoom.duration = {120, 600};
    movie.effects = {zoom};
    settings.movieAttributes = movie;
    document->setSnapshotSettings(settings);
    document->undoManager().clear();

    MainViewController view;
    useFakePlayer(view, true);
    showQuietly(view, document);
    ASSERT_EQ(presented.size(), 1u) << "the dropped trim is told";
    view.appState().setState(AppState::State::videoEditing);
    view.appState().setState(AppState::State::edition);
    EXPECT_EQ(document->undoManager().count(), 0) << "no step";
    EXPECT_FALSE(view.saveTimer().isActive()) << "nothing to write";
    EXPECT_EQ(document->snapshotSettings().movieAttributes.value().startTime.cmTime(), RationalTime(600, 600));

    view.appState().setState(AppState::State::videoEditing);
    view.settingsObject.setStartTime(30); // the begin marker at 0.05 s
    view.appState().setState(AppState::State::edition);
    EXPECT_EQ(document->undoManager().count(), 1);
    const MovieAttributes& stored = document->snapshotSettings().movieAttributes.value();
    EXPECT_EQ(stored.startTime.cmTime(), RationalTime(30, 600));
    EXPECT_EQ(stored.effects.at(0).startTime.cmTime(), RationalTime(30, 600)) << "still at 0.1 s of the movie";
    view.stopSaveTimers();
}

// Entering and leaving the trim mode makes the rows again on the new clock; the segments that go
// are not laid out first at the width of the movie given to the player, a row of a hundred
// thousand of them being laid out only to go.
TEST_F(MainViewMoviePreviewTest, TheTrimModeLaysOutNoSegmentOfTheRowsItMakesAgain)
{
    const auto document = movieDocument();
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    MovieAttributes movie;
    movie.startTime = {120, 600}; // 0.2 s of the 0.5 s movie
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = {30, 600};
    zoom.duration = {60, 600};
    movie.effects = {zoom};
    settings.movieAttributes = movie;
    document->setSnapshotSettings(settings);
    document->undoManager().clear();

    MainViewController view;
    // Without an engine the player tells the length of its item, which sizes the rows.
    view.setMoviePlayer(std::make_unique<WFAVPlayer>(WFAVPlayer::EngineMaker()));
    MovieTracksViewController tracks;
    view.movieTracksViewController = &tracks;
    view.connectMovieTracksViewController();
    tracks.resize(600, 200);
    tracks.show();
    showQuietly(view, document);
    tracks.reloadTracks();
    MovieTrackEffectView& row = *tracks.effectTrackView();

    for (const AppState::State next : {AppState::State::videoEditing, AppState::State::edition}) {
        SCOPED_TRACE(int(next));
        ASSERT_EQ(row.segments().size(), 1u);
        const QPointer<MovieTrackSegmentView> old = row.segments().front();
        // A place no layout gives it: a layout of the row would move it.
        const QRect unplaced(1, 1, 1, 1);
        old->place(unplaced);
        view.appState().setState(next);
        ASSERT_TRUE(old) << "the segment that went is still there until the event loop runs";
        EXPECT_EQ(old->geometry(), unplaced) << "the segment that went was laid out again";
        ASSERT_EQ(row.segments().size(), 1u);
        EXPECT_NE(row.segments().front(), old.data());
    }
    view.stopSaveTimers();
}

} // namespace
} // namespace corvane
