/*
 * Checks what the editor makes of the results of the recorder and the screen picker: a screen
 * video becomes a new movie document, comments join the movie already shown, and a picked area or
 * window becomes a snapshot or a request to record. Fakes log what the editor asks and answer from
 * fields that a test sets beforehand. The tests then call the editor's delegate methods
 * themselves, in the recorder's or picker's place. The editor owns the fake recorder while the
 * fixture keeps a plain pointer to it, and the media files are made once for the whole suite.
 */
#include "Corvane/main-view/RecordingHandOverError.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/mainview/SourcesTesting.h"
#include "tests/support/CapturedLog.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A recorder that logs what it is asked and answers as the test says.
class FakeRecordManager : public RecordManagerInterface {
public:
    struct WindowRecord {
        std::uint32_t windowId;
        bool withComments;
    };
    struct DisplayRecord {
        std::uint32_t displayId;
        std::optional<QRect> crop;
        bool withComments;
    };

    std::expected<void, RecordError> start(const std::vector<AssetType>& types, unsigned options) override
    {
        // Logged before the error is returned, so a refused request is counted as well.
        starts.emplace_back(types, options);
        if (startError) return std::unexpected(*startError);
        return {};
    }
    std::expected<bool, RecordError> record(std::uint32_t windowId, bool withComments) override
    {
        // The answer has three outcomes, which the picker test tells apart: true keeps the editor
        // hidden, false brings it back silently, and an error brings it back with a message.
        windowRecords.push_back({windowId, withComments});
        return windowAnswer;
    }
    std::expected<void, RecordError> record(std::uint32_t displayId, const std::optional<QRect>& crop,
                                            bool withComments) override
    {
        displayRecords.push_back({displayId, crop, withComments});
        if (displayError) return std::unexpected(*displayError);
        return {};
    }
    const std::optional<Assets>& assets() const override { return recorded; }
    bool tellTakeUnderWay() override
    {
        // Counts only calls made while a take runs, so the number tells how often a request was
        // turned away because of one, not how often the editor asked.
        if (takeRunning) ++toldTakeRunning;
        return takeRunning;
    }

    bool takeRunning = false;
    int toldTakeRunning = 0;
    std::optional<Assets> recorded;
    std::optional<RecordError> startError;
    std::optional<RecordError> displayError;
    std::expected<bool, RecordError> windowAnswer = true;
    std::vector<std::pair<std::vector<AssetType>, unsigned>> starts;
    std::vector<WindowRecord> windowRecords;
    std::vector<DisplayRecord> displayRecords;
};

class FakeSelectionManager : public SelectionManager {
public:
    // The counter belongs to the fixture and is held by reference, so it adds up over several
    // pickers and can be read after a picker is gone.
    explicit FakeSelectionManager(int& started) : started_(started) {}
    // Starts nothing on screen and reports nothing back; a test has to call the editor's
    // selectionWillStart() and selectionDidFinish() itself.
    void startSelection() override { ++started_; }
    const std::optional<Selection>& selection() const override { return picked; }
    std::optional<Selection> picked;

private:
    int& started_;
};

// Grabs that log the rectangles asked for and give a small picture for each.
class FakeGrabs : public ScreenGrabs {
public:
    // Whole displays give 8 by 6 and windows 5 by 5, so the logged rectangle alone shows which
    // kind of grab was asked for.
    ScreenGrab displayImage(std::uint32_t) override { return picture({0, 0, 8, 6}); }
    ScreenGrab displayImage(std::uint32_t, const QRect& rect) override { return picture(rect); }
    ScreenGrab allScreensFrame() override { return picture({0, 0, 8, 6}); }
    ScreenGrab windowImage(std::uint32_t windowId) override
    {
        windows.push_back(windowId);
        return picture({0, 0, 5, 5});
    }
    // The height against which an area is turned upside down: the picked area at y 10 with height
    // 50 is expected to be grabbed at 900 - 10 - 50 = 840.
    std::optional<int> displayHeight(std::uint32_t) override { return 900; }

    // Every grab of this class ends here, so rects holds them all in the order they were asked
    // for. The picture has the size of the rectangle, whatever its position.
    QImage picture(const QRect& rect)
    {
        rects.push_back(rect);
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    }
    std::vector<QRect> rects;
    std::vector<std::uint32_t> windows;
};

// Small media made once by ffmpeg: a screen video, a microphone and a camera comment, metadata.
class RecordingFiles {
public:
    RecordingFiles()
    {
        const auto make = [this](const std::string& name, const std::string& input) {
            const fs::path file = folder() / name;
            const std::string command = "ffmpeg -v error -y " + input + " '" + file.string() + "'";
            // After one failure the && keeps later commands from running, and ok_ stays false. The
            // path is returned all the same, so ok() has to be checked before the files are used.
            ok_ = ok_ && std::system(command.c_str()) == 0;
            return file;
        };
        mainVideo = make("screen.mp4", "-f lavfi -i testsrc=size=64x48:rate=10:duration=0.5");
        audioComment = make("microphone.m4a", "-f lavfi -i sine=duration=0.5");
        videoComment = make("camera.mp4", "-f lavfi -i testsrc=size=32x24:rate=10:duration=0.5");
        metadata = folder() / "metadata.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the constructor returns.
        std::ofstream(metadata) << "{}";
    }
    bool ok() const { return ok_; }
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }

    fs::path mainVideo, audioComment, videoComment, metadata;

private:
    // Owns the folder, which is removed with this object; the paths above are of use only while it
    // lives.
    QTemporaryDir dir_;
    bool ok_ = true;
};

// Builds the recorder's result, with each type both as the key and inside the entry. An empty map
// gives a result that is present but holds nothing, which the editor treats differently from
// std::nullopt: the first is reported to the user, the second is logged.
RecordManagerInterface::Assets assets(const std::map<AssetType, fs::path>& files)
{
    RecordManagerInterface::Assets result;
    for (const auto& [type, file] : files) result[type] = CapturedAssetInfo{type, file};
    return result;
}

class RecordingHandOverTest : public testing::EditorOverTemporaryDocuments {
protected:
    // The files are made by running ffmpeg three times, so they are shared by the suite. The tests
    // only read them and hand out their paths.
    static void SetUpTestSuite() { files_ = new RecordingFiles; }
    static void TearDownTestSuite() { delete files_; }

    void SetUp() override
    {
        ASSERT_TRUE(files_->ok()) << "ffmpeg made the recording's files";
        // The override replaces the base version, so it has to be called by hand, and before
        // makeEditor() is used.
        EditorOverTemporaryDocuments::SetUp();
        MainViewServices services = testing::quietServices();
        services.screenGrabs = grabs;
        // Reads the fixture's field at each call, so a test can change the modifiers after the
        // editor has been made.
        services.modifiers = [this] { return modifiers; };
        services.runSelectionTip = [this] { ++tips; };
        services.permissionManager = permission;
        // Each request makes a new picker with a copy of nextSelection as it is at that moment. A
        // test must therefore set the selection before it calls selectPartOnScreen(); a later
        // change does not reach a picker already made.
        services.makeSelectionManager = [this]() -> std::unique_ptr<SelectionManager> {
            ++pickersMade;
            auto picker = std::make_unique<FakeSelectionManager>(pickersStarted);
            picker->picked = nextSelection;
            return picker;
        };
        makeEditor(std::move(services));
        auto fake = std::make_unique<FakeRecordManager>();
        // Taken before ownership passes to the editor; the pointer is valid as long as the editor
        // keeps this recorder.
        recorder = fake.get();
        editor->setRecordManager(std::move(fake));
    }

    // The recorder ends with these files.
    void finish(std::optional<RecordManagerInterface::Assets> recorded)
    {
        // Set before the editor is told, because the editor is handed only the recorder and finds
        // the files through assets().
        recorder->recorded = std::move(recorded);
        editor->recordManagerDidFinish(*recorder);
        // A movie's files are copied into its document away from the GUI thread.
        ASSERT_TRUE(testing::waitFor([&] { return !editor->isCopyingMovie(); }));
    }

    // A movie document with no comments, shown.
    void showMovieDocument()
    {
        // Goes through the same path as a real finish, so the document shown afterwards is one the
        // editor made itself from the screen video.
        finish(assets({{AssetType::mainVideo, files_->mainVideo}}));
        ASSERT_TRUE(std::holds_alternative<MovieContent>(editor->document()->resolvedContent()));
    }

    // Returns a copy, so a test holds the state of that moment. If the content is not a movie,
    // std::get throws and the test fails.
    MovieContent shownMovie() const { return std::get<MovieContent>(editor->document()->resolvedContent()); }


    static inline RecordingFiles* files_ = nullptr;
    std::shared_ptr<FakeGrabs> grabs = std::make_shared<FakeGrabs>();
    // The permission is granted while the backend is built, before the PermissionManager declared
    // below receives it. A test that needs a refusal has to take it back.
    std::shared_ptr<testing::FakePermissionBackend> permissions = [] {
        auto backend = std::make_shared<testing::FakePermissionBackend>();
        backend->grant(PermissionManager::Permission::screenCapture);
        return backend;
    }();
    std::shared_ptr<PermissionManager> permission = std::make_shared<PermissionManager>(permissions);
    Qt::KeyboardModifiers modifiers;
    // Left empty, this stands for a picker that was cancelled.
    std::optional<Selection> nextSelection;
    int tips = 0, pickersMade = 0, pickersStarted = 0;
    FakeRecordManager* recorder = nullptr;
};

TEST_F(RecordingHandOverTest, MergingKeepsTheLaterFileOfAType)
{
    // One type is in both maps, one only in the target and one only in the new assets. The merge
    // must replace the old screen.mp4, keep the metadata and add the microphone file.
    std::map<AssetType, fs::path> target{{AssetType::mainVideo, "/old/screen.mp4"}, {AssetType::metadata, "/m.json"}};
    MainViewController::mergeCapturedAssets(
        {{AssetType::mainVideo, {AssetType::mainVideo, "/new/screen.mp4"}},
         {AssetType::audioComment, {AssetType::audioComment, "/new/mic.m4a"}}},
        target);
    const std::map<AssetType, fs::path> expected{{AssetType::mainVideo, "/new/screen.mp4"},
                                                 {AssetType::audioComment, "/new/mic.m4a"},
                                                 {AssetType::metadata, "/m.json"}};
    EXPECT_EQ(target, expected);
}

// The screen video makes a new movie document naming what was recorded beside it.
TEST_F(RecordingHandOverTest, AScreenRecordingBecomesAMovieDocument)
{
    // Hidden first, as it would be while recording, so that being visible afterwards shows the
    // finish brought the window back.
    editor->hide();
    const auto before = editor->document();
    finish(assets({{AssetType::mainVideo, files_->mainVideo},
                   {AssetType::audioComment, files_->audioComment},
                   {AssetType::metadata, files_->metadata}}));
    EXPECT_TRUE(editor->isVisible()) << "the window is back at the end of every recording";
    ASSERT_NE(editor->document(), before);
    const MovieContent movie = shownMovie();
    EXPECT_TRUE(movie.mainVideoAssetUrl && movie.audioCommentAssetUrl && movie.metadataUrl);
    EXPECT_FALSE(movie.videoCommentAssetUrl);
    EXPECT_EQ(fs::file_size(movie.mainVideoAssetUrl->toLocalFile().toStdString()), fs::file_size(files_->mainVideo))
        << "the video is copied into the document";
    EXPECT_TRUE(presented.empty());
}

TEST_F(RecordingHandOverTest, ARecordingWhoseVideoCannotBeCopiedMakesNoDocument)
{
    const auto before = editor->document();
    // The folder "gone" is never made, so the copy has no source and must fail.
    finish(assets({{AssetType::mainVideo, files_->folder() / "gone" / "screen.mp4"}}));
    EXPECT_EQ(editor->document(), before);
    ASSERT_EQ(presented.size(), 2u) << "why, then where the take is kept";
    // The second message is the last one; its reason must contain the folder in which the take
    // still lies, so that the user can find it.
    EXPECT_NE(presented.back().failureReason.value_or("").find((files_->folder() / "gone").string()), std::string::npos)
        << presented.back().failureReason.value_or("");
    EXPECT_TRUE(std::holds_alternative<QString>(editor->document()->resolvedContent()))
        << "no code sample takes the recording's place";
}

// Comments go to the shown movie only; otherwise the user hears why nothing changed, and a
// movie asked for whose video did not come is never taken for comments.
TEST_F(RecordingHandOverTest, CommentsGoToTheShownMovieOrAreReported)
{
    // The same two comments are handed over several times below. What differs is the request made
    // before and the document shown, and these decide the outcome.
    const auto comments = assets({{AssetType::audioComment, files_->audioComment},
                                  {AssetType::videoComment, files_->videoComment}});

    editor->recordVideoComment();
    finish(comments);
    ASSERT_EQ(presented.size(), 1u) << "comments with a text document shown";
    EXPECT_EQ(presented.back().description, errorDescription(RecordingHandOverError::noMovieDocument));

    showMovieDocument();
    const auto movieDocument = editor->document();
    // A movie is shown here, so the comments would have a place to go. The request named a main
    // video, though, and its absence has to win over the shown movie.
    editor->startRecording({AssetType::mainVideo, AssetType::audioComment});
    finish(comments);
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented.back().description, errorDescription(RecordingHandOverError::noMainVideo));
    EXPECT_FALSE(shownMovie().hasComment());

    // The list of messages is not cleared in this test: the empty recording brings the third, and
    // the successful one after it must leave the count at three.
    editor->recordVideoComment();
    finish(assets({}));
    ASSERT_EQ(presented.size(), 3u) << "an empty recording takes no comments away";
    EXPECT_EQ(presented.back().description, errorDescription(RecordingHandOverError::nothingRecorded));

    editor->recordVideoComment();
    finish(comments);
    EXPECT_EQ(presented.size(), 3u);
    EXPECT_EQ(editor->document(), movieDocument) << "comments make no document";
    const MovieContent movie = shownMovie();
    ASSERT_TRUE(movie.audioCommentAssetUrl && movie.videoCommentAssetUrl);
    EXPECT_TRUE(fs::exists(movie.videoCommentAssetUrl->toLocalFile().toStdString()));
    EXPECT_NE(movie.videoCommentAssetUrl->toLocalFile().toStdString(), files_->videoComment.string())
        << "the comment is the document's own copy";
}

TEST_F(RecordingHandOverTest, AFinishWithoutAssetsIsLogged)
{
    testing::CapturedLog log;
    const auto before = editor->document();
    // No assets at all, unlike an empty set of them: this ends in the log and the shown document
    // stays.
    finish(std::nullopt);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"missing assets"});
    EXPECT_EQ(editor->document(), before);
}

// A cancelled or given-up recording only brings the editor back: the recorder already told the
// user what they need to know.
TEST_F(RecordingHandOverTest, ACancelBringsTheEditorBackWithoutAnError)
{
    const auto before = editor->document();
    editor->recordAudioComment();
    ASSERT_FALSE(editor->isVisible());
    editor->recordManagerDidStart(*recorder);
    EXPECT_FALSE(editor->isVisible());
    // The cancel carries an error on purpose, to show that the editor does not present it a second
    // time.
    editor->recordManagerDidCancel(*recorder, RecordError::captureInputError());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(presented.empty());
    EXPECT_EQ(editor->document(), before);
}

TEST_F(RecordingHandOverTest, CommentRequestsOpenTheRecordWindow)
{
    editor->recordAudioComment();
    editor->recordVideoComment();
    // A video comment asks for the microphone too, in this order, since the vectors are compared
    // element by element.
    const std::vector<std::pair<std::vector<AssetType>, unsigned>> expected{
        {{AssetType::audioComment}, RecordManagerInterface::showRecordWindow},
        {{AssetType::audioComment, AssetType::videoComment}, RecordManagerInterface::showRecordWindow}};
    EXPECT_EQ(recorder->starts, expected);
    EXPECT_FALSE(editor->isVisible()) << "hidden while the record window is up";

    // From here the recorder refuses to start. The editor is still hidden by the two requests
    // above, so its being visible afterwards comes from handling the refusal.
    recorder->startError = RecordError::permissionDenied();
    editor->recordAudioComment();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, errorDescription(RecordError::permissionDenied()));
}

TEST_F(RecordingHandOverTest, ThePickerStartsOnlyWithPermission)
{
    // Takes back the permission that the fixture granted. The call asks for the tip with true, so
    // zero tips show that the permission is checked first.
    permissions->grant(PermissionManager::Permission::screenCapture, false);
    editor->selectPartOnScreen(true);
    EXPECT_EQ(pickersMade, 0);
    EXPECT_EQ(tips, 0);

    permissions->grant(PermissionManager::Permission::screenCapture);
    // Two calls start two pickers, but only the one passing true shows the tip, hence one tip for
    // two starts.
    editor->selectPartOnScreen(false);
    editor->selectPartOnScreen(true);
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(pickersStarted, 2);
    ASSERT_NE(editor->selectionManager(), nullptr);
    // The editor must be the picker's delegate, as this is how the picker's result comes back to
    // it.
    EXPECT_EQ(editor->selectionManager()->delegate, editor.get());
}

// What the picker's result turns into: a document, a recording, or only the window back.
TEST_F(RecordingHandOverTest, ThePickersResultIsHandedOver)
{
    using Type = Selection::SelectionType;
    // Each row gives what is picked and how the recorder answers, then what must follow. The two
    // record fields say whether a request reached the recorder, not whether it succeeded, so
    // refused and failed rows set them too. The last field has a default, so only rows with a
    // running take name it.
    const struct {
        const char* name;
        std::optional<Selection> selection;
        Qt::KeyboardModifiers modifiers;
        std::expected<bool, RecordError> windowAnswer;
        std::optional<RecordError> displayError;
        bool document;
        std::vector<QRect> grabbed;
        bool windowRecord;
        std::optional<FakeRecordManager::DisplayRecord> displayRecord;
        bool staysHidden;
        bool error;
        bool takeRunning = false;
    } cases[] = {
        {"cancelled", std::nullopt, {}, true, {}, false, {}, false, {}, false, false},
        {"area snapshot", Selection{1, QRect(0, 10, 100, 50), std::nullopt, Type::snapshot}, {}, true, {}, true,
         {QRect(0, 840, 100, 50)}, false, {}, false, false},
        {"window snapshot wins", Selection{1, QRect(0, 10, 100, 50), 77, Type::snapshot}, {}, true, {}, true,
         {QRect(0, 0, 5, 5)}, false, {}, false, false},
        {"area record", Selection{1, QRect(0, 10, 100, 50), std::nullopt, Type::record}, {}, true, {}, false, {},
         false, FakeRecordManager::DisplayRecord{1, QRect(0, 10, 100, 50), false}, true, false},
        {"screen record with comments", Selection{1, std::nullopt, std::nullopt, Type::record},
         Qt::ShiftModifier | Qt::AltModifier, true, {}, false, {}, false,
         FakeRecordManager::DisplayRecord{1, std::nullopt, true}, true, false},
        {"screen record refused", Selection{1, std::nullopt, std::nullopt, Type::record}, {}, true,
         RecordError::internalError("recording is not available"), false, {}, false, FakeRecordManager::DisplayRecord{1, std::nullopt, false}, false,
         true},
        {"window record", Selection{std::nullopt, std::nullopt, 77, Type::record}, {}, true, {}, false, {}, true, {},
         true, false},
        {"window record declined", Selection{std::nullopt, std::nullopt, 77, Type::record}, {}, false, {}, false, {},
         true, {}, false, false},
        {"window record failed", Selection{std::nullopt, std::nullopt, 77, Type::record}, {},
         std::unexpected(RecordError::internalError("cannot get window informations")), {}, false, {}, true, {}, false, true},
        {"nothing picked", Selection{}, {}, true, {}, false, {}, false, {}, false, false},
        // Refused without a box, which the take would record: the recorder says where to stop it.
        {"record during a take", Selection{1, std::nullopt, std::nullopt, Type::record}, {}, true, {}, false, {},
         false, {}, false, false, true},
        {"snapshot during a take", Selection{1, QRect(0, 10, 100, 50), std::nullopt, Type::snapshot}, {}, true, {},
         true, {QRect(0, 840, 100, 50)}, false, {}, false, false, true},
    };
    // All rows run against the same editor and fakes, so the logs are emptied and each answer is
    // set again before a row starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        grabs->rects.clear();
        recorder->windowRecords.clear();
        recorder->displayRecords.clear();
        recorder->windowAnswer = c.windowAnswer;
        recorder->displayError = c.displayError;
        recorder->takeRunning = c.takeRunning;
        recorder->toldTakeRunning = 0;
        modifiers = c.modifiers;
        // Has to be set before selectPartOnScreen() below, which makes the picker and copies this
        // value into it.
        nextSelection = c.selection;
        const auto before = editor->document();

        editor->selectPartOnScreen(false);
        SelectionManager& picker = *editor->selectionManager();
        // Plays the picker's part in its order: the editor hides when picking starts and decides
        // at the finish whether to come back.
        editor->selectionWillStart(picker);
        EXPECT_FALSE(editor->isVisible());
        editor->selectionDidFinish(picker);

        EXPECT_EQ(editor->document() != before, c.document);
        EXPECT_EQ(grabs->rects, c.grabbed);
        EXPECT_EQ(recorder->windowRecords.size(), c.windowRecord ? 1u : 0u);
        // An ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ(recorder->displayRecords.size(), c.displayRecord ? 1u : 0u);
        if (c.displayRecord) {
            // The crop reaches the recorder just as it was picked, at y 10, whereas a snapshot of
            // the same area is grabbed at y 840.
            EXPECT_EQ(recorder->displayRecords.front().crop, c.displayRecord->crop);
            EXPECT_EQ(recorder->displayRecords.front().withComments, c.displayRecord->withComments);
        }
        EXPECT_EQ(editor->isVisible(), !c.staysHidden);
        EXPECT_EQ(presented.size(), c.error ? 1u : 0u);
        // The whole && expression is the condition of the ?:. The selection is looked into only
        // when a take runs, so the cancelled row, which has none, is not dereferenced. A snapshot
        // during a take expects 0, as it does not need the recorder.
        EXPECT_EQ(recorder->toldTakeRunning, c.takeRunning && c.selection->selectionType == Type::record ? 1 : 0);
        // Rows that start a recording leave the editor hidden; showing it again gives the next row
        // the same start, so its check for hiding means something.
        editor->show();
    }
}

} // namespace
} // namespace corvane
