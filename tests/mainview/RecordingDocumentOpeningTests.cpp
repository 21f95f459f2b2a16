// Opening the package of a recording: the document is shown as it was stored, and the movie is
// composed once, from its own files, before its preview is built.

#include "Corvane/controls/WFInfosView.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/MovieCompositorOf.h"
#include "tests/support/SanitizerScaled.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The stand-in player, with items that keep each video composition the editor gives them.
class CountingPlayer : public testing::FakePlayer {
public:
    // Remembers the composition it was set up with and each video composition in the order it
    // came, so a test can tell both which movie an item belongs to and how often its preview was
    // built.
    struct Item : WFAVPlayerItem {
        void setVideoComposition(std::shared_ptr<MovieVideoComposition> look) override
        {
            videoCompositions.push_back(std::move(look));
        }
        void setAudioMix(std::shared_ptr<MovieAudioMix>) override {}

        std::shared_ptr<const MovieComposition> composition;
        std::vector<std::shared_ptr<MovieVideoComposition>> videoCompositions;
    };

    void replaceCurrentItem() override
    {
        // Only the current item is cleared; the old one stays in the list, so a test can still see
        // whether something reaches it later.
        FakePlayer::replaceCurrentItem();
        current = nullptr;
    }
    void setUpPlayerItem(const WFAVPlayerItemParts& parts) override
    {
        FakePlayer::setUpPlayerItem(parts);
        // Items are held by pointer so that the address kept in current stays valid when the
        // vector grows.
        items.push_back(std::make_unique<Item>());
        current = items.back().get();
        current->composition = parts.composition;
    }
    WFAVPlayerItem* currentItem() override { return current; }

    std::vector<std::unique_ptr<Item>> items;
    Item* current = nullptr;
};

// Every file of a package with its bytes.
std::map<fs::path, std::string> packageFiles(const fs::path& package)
{
    // Keyed by full path, so comparing two of these maps shows a file that was added, removed or
    // changed in content.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(package)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Notes whether the main thread is still busy a second after it started; from then on it hands a
// FIFO a writer now and then, so that a reader blocked on it ends and the test with it.
class Watchdog {
public:
    explicit Watchdog(std::optional<fs::path> fifo)
        : thread_([this, fifo = std::move(fifo)] {
              using namespace std::chrono_literals;
              // The future turns ready when finish() is called, so work that ends within the limit
              // leaves late_ false and the thread stops here.
              if (finished_.wait_for(testing::sanitizerScaled(1000ms)) == std::future_status::ready) return;
              late_ = true;
              // Opening with O_NONBLOCK fails at once when nobody reads the FIFO, so this thread
              // cannot get stuck itself. When a reader is waiting, the open succeeds and releases
              // it, and the close then gives it the end of the file.
              while (finished_.wait_for(10ms) != std::future_status::ready)
                  if (fifo)
                      if (const int writer = ::open(fifo->c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) ::close(writer);
          })
    {
    }
    ~Watchdog() { finish(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // True when the work took longer than the second.
    bool finish()
    {
        // The destructor calls this again after a test already has. Without the check the promise
        // would be set twice, which throws. Joining before late_ is read makes the answer final.
        if (thread_.joinable()) {
            done_.set_value();
            thread_.join();
        }
        return late_;
    }

private:
    std::promise<void> done_;
    std::shared_future<void> finished_ = done_.get_future().share();
    std::atomic<bool> late_ = false;
    // Declared last because the thread starts in the constructor and uses the future and the flag
    // above, which must exist by then.
    std::thread thread_;
};

class RecordingDocumentOpeningTest : public ::testing::Test {
protected:
    // Runs once for the suite, since the movie is the same for each test. A failure of ffmpeg is
    // only noted here, and SetUp() reports it.
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        const std::string movie = folder_->filePath("screen.mp4").toStdString();
        // Ten frames a second for half a second give five frames; the length is the
        // RationalTime(1, 2) expected of the composition below.
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 '" + movie + "'";
        made_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(made_) << "ffmpeg made the recording";
        auto counting = std::make_unique<CountingPlayer>();
        // The pointer is taken before the editor becomes the owner. Tests use this player and not
        // preview.player, which points to the one installed earlier.
        player = counting.get();
        preview.editor.setMoviePlayer(std::move(counting));
    }
    // Keeps a save from running on into the next test or past the removal of the folder at the end
    // of the suite.
    void TearDown() override { CorvaneDocument::waitForSaves(); }

    // A package written with the content, as a recording or a paste leaves it.
    static fs::path package(const QString& name, const SnapshotContent& content)
    {
        auto document = testing::makeDocument(ContentType::none);
        const fs::path url = folder_->filePath(name).toStdString();
        document->setDocumentUrl(url);
        document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        // EXPECT and not ASSERT, because this function returns a value and ASSERT could not leave
        // it.
        EXPECT_TRUE(document->setContent(content));
        EXPECT_TRUE(document->save(url));
        return url;
    }
    static fs::path recordingPackage(const QString& name)
    {
        return package(name, MovieContent(QUrl::fromLocalFile(folder_->filePath("screen.mp4")), std::nullopt,
                                          std::nullopt, std::nullopt));
    }
    // The document of a package, read from disk.
    static std::shared_ptr<CorvaneDocument> open(const fs::path& url)
    {
        // Each call loads into a new document, so nothing held in memory by the document that
        // wrote the package can hide what is on disk.
        auto document = testing::makeDocument(ContentType::none);
        EXPECT_TRUE(document->load(url));
        return document;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline bool made_ = false;
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;
    CountingPlayer* player = nullptr;
};

TEST_F(RecordingDocumentOpeningTest, OpensAsStoredAndComposesTheMovieOnceFromItsFiles)
{
    const fs::path recording = recordingPackage(QStringLiteral("Recording.corvaneSnapshot"));
    const fs::path otherRecording = recordingPackage(QStringLiteral("Other recording.corvaneSnapshot"));
    const fs::path code = package(QStringLiteral("Code.corvaneSnapshot"), QStringLiteral("let x = 1"));
    const struct {
        const char* name;
        std::optional<fs::path> shownBefore;
    } cases[] = {
        {"the first document", std::nullopt},
        {"after a still", code},
        {"after another recording", otherRecording},
    };
    // The cases share one editor and one player, so items pile up from case to case; the checks
    // below therefore compare with counts taken just before the opening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shownBefore) editor.showDocument(open(*c.shownBefore), true);
        // Lets saves and queued events of the document shown before come to an end, so that they
        // are not counted as effects of this opening.
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
        const auto stored = packageFiles(recording);
        const auto document = open(recording);
        const std::string settings = document->snapshotSettings().propertyList().value_or("");
        // Holds one count for each item already there. With three items before, the opening must
        // add exactly a fourth and leave the first three counts as they are.
        std::vector<std::size_t> earlierLooks;
        for (const auto& item : player->items) earlierLooks.push_back(item->videoCompositions.size());

        // Created after the earlier document was shown, so that the errors checked are those of
        // this opening.
        testing::CapturedLog log;
        editor.showDocument(document, true);

        EXPECT_EQ(log.errors(), std::vector<std::string>{});
        EXPECT_EQ(document->undoManager().count(), 0) << "opening is no step to undo";
        EXPECT_FALSE(editor.saveTimer().isActive());
        EXPECT_TRUE(document->snapshotSettings().propertyList().value_or("") == settings) << "the stored look is kept";
        // One item, of this recording, whose video composition is built once after its tracks are in.
        ASSERT_EQ(player->items.size(), earlierLooks.size() + 1) << "the movie is loaded once";
        for (std::size_t index = 0; index < earlierLooks.size(); ++index)
            EXPECT_EQ(player->items[index]->videoCompositions.size(), earlierLooks[index])
                << "an earlier movie's item gets no preview of this one";
        const CountingPlayer::Item& item = *player->items.back();
        ASSERT_NE(item.composition, nullptr);
        EXPECT_EQ(item.composition->duration(), RationalTime(1, 2));
        ASSERT_EQ(item.videoCompositions.size(), 1u);
        // Compares pointers: the item must hold the very object that the compositor holds, not one
        // that merely looks the same.
        EXPECT_EQ(item.videoCompositions.front(), testing::movieCompositorOf(editor).videoComposition());
        ASSERT_NE(testing::movieCompositorOf(editor).layout(), std::nullopt);

        // A write started by the opening may still be under way, so saves and events are finished
        // before the files are compared with the earlier copy.
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
        EXPECT_EQ(packageFiles(recording), stored) << "opening writes nothing";
    }
}

// A recording whose movie cannot be read opens at once, and the reason is told where the movie
// would be shown.
TEST_F(RecordingDocumentOpeningTest, AMovieThatCannotBeReadIsToldAtOnce)
{
    enum class Damage { missing, cutShort, locked, fifo };
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"a missing movie", Damage::missing},
        {"a movie cut short", Damage::cutShort},
        {"a movie of mode 000", Damage::locked},
        {"a FIFO in the movie's place", Damage::fifo},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damage == Damage::locked && ::geteuid() == 0) continue; // the superuser reads it all the same
        // Each case gets a package of its own, as the damage is lasting. The number goes up only
        // for cases that run: if the locked file is skipped, the FIFO case uses "Damaged 3". The
        // document is loaded while its movie is still whole, so only showing it meets the damage.
        const auto document = open(recordingPackage(QStringLiteral("Damaged %1.corvaneSnapshot").arg(++index)));
        const auto movie = std::get<MovieContent>(document->resolvedContent()).mainVideoAssetUrl;
        ASSERT_TRUE(movie);
        const fs::path file = movie->toLocalFile().toStdString();
        switch (c.damage) {
        case Damage::missing: fs::remove(file); break;
        case Damage::cutShort: fs::resize_file(file, fs::file_size(file) / 2); break;
        case Damage::locked: fs::permissions(file, fs::perms::none); break;
        case Damage::fifo:
            // mkfifo() fails when the path exists, so the movie goes first. A plain open for
            // reading then blocks until a writer comes, which is the wait this case looks for.
            fs::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
        }

        // Started right before the opening so that the preparation is not timed. It gets the path
        // only for the FIFO, since the other cases have no blocked reader to release.
        Watchdog watchdog(c.damage == Damage::fifo ? std::optional(file) : std::nullopt);
        editor.showDocument(document, true);
        EXPECT_FALSE(watchdog.finish()) << "opening waited";
        const QString told = QStringLiteral("The movie cannot be shown: its recording could not be read.");
        EXPECT_EQ(editor.contentInfosView->textField()->text(), told);
        EXPECT_EQ(editor.moviePlayerView->failureMessage(), told) << "the player says the same, and only that";
    }
}

} // namespace
} // namespace corvane
