/*
 * Checks what comes into the editor by pasting and dropping and what leaves it by copying and
 * dragging, together with the temporary picture files and the TIFF data that copies carry. The
 * fixture runs a real editor and documents manager in a temporary folder, with a fixed clock and
 * modifier keys chosen by the test. Much of the work ends after the call that began it, on the
 * event loop or on the pool for long work, so the tests run events or wait for a condition before
 * they look. Errors shown to the user gather in one list, and a test that expects one has to clear
 * it, because the teardown demands an empty list.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/DefaultFileName.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PasteboardCopies.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/main-view/TemporaryImages.h"
#include "Corvane/main-view/TiffEncoding.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/Preference.h"
#include "CorvaneCore/imaging/PngData.h"
#include "platform/system/DefaultsStore.h"
#include "platform/system/WorkPools.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/OversizedPicture.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NonUtf8File.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The editor's clock in these tests. The seconds are part of the file names, so copies made one
// after the other get the same name.
const QDateTime firstOfMay(QDate(2024, 5, 1), QTime(14, 3, 59));

QImage solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Replaces a file that is already there. A missing parent folder goes unreported: nothing is
// written, and it shows later as a failed check.
void writeBytes(const fs::path& file, const QByteArray& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

// A small media file made by ffmpeg from its input arguments; whether it was.
bool makeMedia(const fs::path& file, const std::string& input)
{
    // The path stands in single quotes for the shell, so it must hold none itself. A missing
    // ffmpeg gives a status other than zero and shows as false, like a failed conversion.
    const std::string command = "ffmpeg -v error -y " + input + " '" + file.string() + "'";
    return std::system(command.c_str()) == 0;
}

// A file that cannot be opened gives the same empty array as an empty one, so a comparison with
// real data fails instead of crashing.
QByteArray readBytes(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A player whose current frame the test chooses.
class FramePlayer : public testing::FakePlayer {
public:
    // Empty stands for a player that has no frame to give.
    std::optional<QImage> frame;
    std::optional<QImage> currentFrameImage() const override { return frame; }
};

// Every thread of the long-work pool kept busy until released, as a long export would: work
// queued meanwhile waits.
class HeldLongWorkPool {
public:
    HeldLongWorkPool()
    {
        // One job for each thread the pool may run: with fewer, a free thread would take the work
        // that is meant to wait.
        const int threads = longWorkPool().maxThreadCount();
        for (int index = 0; index < threads; ++index)
            longWorkPool().start([this] {
                std::unique_lock lock(mutex_);
                ++holding_;
                changed_.notify_all();
                // The condition is checked again on each waking, so a release made before this
                // wait began, or a waking without cause, does no harm.
                changed_.wait(lock, [this] { return released_; });
                --holding_;
                // Told while the mutex is still held, so the destructor cannot go on and destroy
                // the condition variable during this call.
                changed_.notify_all();
            });
        std::unique_lock lock(mutex_);
        // Returns once all the jobs have begun. From then on whatever is queued stays queued until
        // release(), with no race against a thread still starting.
        changed_.wait(lock, [&] { return holding_ == threads; });
    }
    // The pool's threads read this object until they have left it.
    ~HeldLongWorkPool()
    {
        // Harmless when the test has released already, and needed when a failed assertion left the
        // test before it did: the pool would stay blocked for the tests that follow.
        release();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_ == 0; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    // Guards the count and the flag below, which the pool's threads and the test's thread both
    // use.
    std::mutex mutex_;
    std::condition_variable changed_;
    int holding_ = 0;
    bool released_ = false;
};

// The editor over a real documents manager of a temporary folder, with a fixed clock, chosen
// modifier keys and its own images folder.
class PasteboardTest : public ::testing::Test {
protected:
    // First among the members and so destroyed last, after the manager and the editor that work in
    // this folder.
    QTemporaryDir temporary;
    fs::path root = fs::path(temporary.path().toStdString());
    fs::path imagesFolder = root / "Images";
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    testing::PresentedErrors presented;
    // The editor is given a reference to the manager, so the manager is declared before it and
    // goes after it.
    std::unique_ptr<DocumentsManager> manager;
    std::unique_ptr<MainViewController> editor;
    std::vector<std::pair<QString, double>> toasts;
    int dismissedToasts = 0;

    void SetUp() override
    {
        fs::create_directories(root / "Documents");
        DocumentsManagerServices documents = DocumentsManagerServices::standard();
        documents.documentsFolder = [this]() -> std::expected<fs::path, AppFolderError> { return root / "Documents"; };
        manager = std::make_unique<DocumentsManager>(documents);
        // Cleared before the editor is given the manager, so that no document remembered from an
        // earlier run is opened.
        manager->setLastDocumentBookmark(std::nullopt);

        MainViewServices services = MainViewServices::standard();
        services.now = [] { return firstOfMay; };
        // Read at each call, so a test changes the keys held by assigning to the member.
        services.modifiers = [this] { return modifiers; };
        services.temporaryImagesFolder = [this] { return imagesFolder; };
        // Keeps each note with its time, in order, so a test can check what was told and also what
        // was not.
        services.showToast = [this](const QString& text, double seconds) { toasts.emplace_back(text, seconds); };
        services.dismissToast = [this] { ++dismissedToasts; };
        editor = std::make_unique<MainViewController>(nullptr, services);
        editor->resize(400, 300);
        editor->show();
        editor->useDocumentsManager(*manager);
        QCoreApplication::processEvents();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use
        // document() without checking it.
        ASSERT_NE(editor->document(), nullptr);
    }

    // The order matters: the editor goes first, then the saves under way are waited for while
    // their folder still exists, and events run last so that errors reported by then are counted.
    void TearDown() override
    {
        editor.reset();
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
        EXPECT_TRUE(presented.empty());
    }

    // The preview as it would show a rendered snapshot.
    QImage showPreview(const QImage& image)
    {
        editor->imageView->setImage(image);
        return editor->imageView->image();
    }

    // The first URL as a path, or an empty path when there is none, as when the picture's file
    // could not be written.
    static fs::path fileOf(const QMimeData& data)
    {
        return data.urls().isEmpty() ? fs::path() : fs::path(data.urls().first().toLocalFile().toStdString());
    }
};

TEST_F(PasteboardTest, LoadContentTakesTheFirstUsableThingAndMakesItsDocumentAfterReturning)
{
    const fs::path picture = root / "picture.png";
    solidImage(8, 6, Qt::red).save(QString::fromStdString(picture.string()));
    // The two names differ only in case, so the test counts on a file system that keeps them
    // apart. This one becomes a real movie; the other two hold bytes that are no movie.
    const fs::path upperMovie = root / "clip.MOV";
    const fs::path lowerMovie = root / "clip.mov";
    const fs::path otherMovie = root / "clip.m4v";
    for (const auto& file : {lowerMovie, otherMovie}) writeBytes(file, "not a picture");
    ASSERT_TRUE(makeMedia(upperMovie, "-f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 -f mov"));
    const auto url = [](const fs::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())); };

    // A web address is never fetched, even when it serves a picture.
    testing::LoopbackHttpServer server;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidImage(4, 4, Qt::green).save(&buffer, "PNG");
    }
    // The picture is really there to be fetched, so the count of connections at the end shows that
    // the editor did not try, and not that it tried and failed.
    server.serve("/picture.png", 200, png.toStdString());
    const QUrl webPicture(QString::fromStdString(server.url("/picture.png")));

    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool taken;
        ContentType kind;
    };
    const std::vector<Case> cases{
        {"nothing", [](QMimeData&) {}, false, ContentType::none},
        {"a picture file", [&](QMimeData& data) { data.setUrls({url(picture)}); }, true, ContentType::image},
        {"a movie file, upper-case extension", [&](QMimeData& data) { data.setUrls({url(upperMovie)}); }, true,
         ContentType::video},
        {"a movie file of another extension", [&](QMimeData& data) { data.setUrls({url(otherMovie)}); }, false,
         ContentType::none},
        {"a web address", [&](QMimeData& data) { data.setUrls({webPicture}); }, false, ContentType::none},
        {"a text beside a movie file",
         [&](QMimeData& data) {
             // The text is taken although the file comes with it, so it does not matter here that
             // this file holds no movie.
             data.setUrls({url(lowerMovie)});
             data.setText(QStringLiteral("let answer = 42"));
         },
         true, ContentType::text},
        {"picture data", [](QMimeData& data) { data.setImageData(solidImage(5, 5, Qt::blue)); }, true,
         ContentType::image},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QMimeData data;
        test.fill(data);
        const auto before = editor->document();
        // The answer tells whether anything usable was found, while the document is still the old
        // one: the new one comes with the events run below.
        EXPECT_EQ(editor->loadContent(data), test.taken);
        EXPECT_EQ(editor->document(), before) << "the document is made after the caller returns";
        QCoreApplication::processEvents();
        if (test.taken) {
            // A movie is copied as well, so the document alone is not enough to wait for: its
            // content is settled once the copying has ended.
            ASSERT_TRUE(testing::waitFor([&] { return editor->document() != before && !editor->isCopyingMovie(); }));
        }
        if (!test.taken) {
            // Events have run by now, so a document made late for refused content would show here.
            EXPECT_EQ(editor->document(), before);
            continue;
        }
        const auto made = editor->document();
        ASSERT_NE(made, before);
        const ContentData& content = made->contentData();
        EXPECT_EQ(content.contentType, test.kind);
        if (test.kind == ContentType::text) {
            EXPECT_EQ(content.text, std::optional(QStringLiteral("let answer = 42")));
        }
        if (test.kind == ContentType::video) {
            ASSERT_TRUE(content.movieContent.has_value());
            EXPECT_TRUE(content.movieContent->mainVideoAssetUrl.has_value());
            EXPECT_FALSE(content.movieContent->hasComment());
        }
    }
    // Counted after all the cases, which include the web address whose picture the server was
    // ready to give.
    EXPECT_EQ(server.connectionCount(), 0);
}

// A file under a movie's name is taken for what it holds, as pasted content of that kind would
// be; what makes no document (sound alone, nothing, unreadable bytes) is refused, saying why.
TEST_F(PasteboardTest, AFileUnderAMovieNameIsTakenForWhatItHolds)
{
    const fs::path movie = root / "movie.mp4";
    const fs::path sound = root / "sound.mov";
    const fs::path text = root / "notes.mov";
    const fs::path picture = root / "picture.mov";
    const fs::path empty = root / "empty.mp4";
    const fs::path junk = root / "junk.mov";
    ASSERT_TRUE(makeMedia(movie, "-f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 -f mp4"));
    // Sound without a picture: a real media file, so it is refused for what it lacks and not as
    // unreadable.
    ASSERT_TRUE(makeMedia(sound, "-f lavfi -i sine=duration=0.5 -f mov"));
    writeBytes(text, "let answer = 42\n");
    solidImage(8, 6, Qt::red).save(QString::fromStdString(picture.string()), "PNG");
    writeBytes(empty, "");
    // The length is given because the bytes begin with a zero, which would end the string at once.
    // Repeated 100 times, they make 500 bytes.
    writeBytes(junk, QByteArray("\0\x01\x02\xff\xfe", 5).repeated(100));

    struct Case {
        fs::path file;
        ContentType kind;          // none: refused
        const char* failureReason; // of the refusal
    };
    const std::vector<Case> cases{
        {movie, ContentType::video, ""},
        {sound, ContentType::none, "It holds sound only: a movie needs a picture."},
        {text, ContentType::text, ""},
        {picture, ContentType::image, ""},
        {empty, ContentType::none, "It is empty."},
        {junk, ContentType::none, "It holds no movie, picture or text that can be read."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file.filename().string());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(test.file.string()))});
        const auto before = editor->document();
        // True for the refused files too: what the file holds is looked at after the call, and a
        // refusal arrives later as a presented error.
        EXPECT_TRUE(editor->loadContent(data));
        // Waits for either outcome, a settled new document or an error. The list of errors must be
        // empty when a case begins, or this would end at once.
        ASSERT_TRUE(testing::waitFor(
            [&] { return (editor->document() != before && !editor->isCopyingMovie()) || !presented.empty(); }, 10000));
        if (test.kind == ContentType::none) {
            EXPECT_EQ(editor->document(), before);
            ASSERT_EQ(presented.size(), 1u);
            EXPECT_NE(presented.front().description.find(test.file.filename().string()), std::string::npos);
            EXPECT_EQ(presented.front().failureReason.value_or(""), test.failureReason);
            // Needed both for the wait of the next case and for the check in the teardown.
            presented.clear();
            continue;
        }
        const ContentData& content = editor->document()->contentData();
        EXPECT_EQ(content.contentType, test.kind);
        if (test.kind == ContentType::text) {
            EXPECT_EQ(content.text, std::optional(QStringLiteral("let answer = 42\n")));
        }
        if (test.kind == ContentType::image) {
            // A missing picture gives QSize(), which is not 8 by 6, so the check fails without
            // reading through a null pointer.
            EXPECT_EQ(content.image ? content.image->image().size() : QSize(), QSize(8, 6));
        }
    }
}

// A pipe named by a pasted or dropped URL would block the opening for good: only regular files
// are read, and anything else is refused, logged and shown, without falling back to the text.
TEST_F(PasteboardTest, PastedAndDroppedFilesAreReadOnlyFromRegularFiles)
{
    const fs::path picturePipe = root / "picture.png";
    const fs::path moviePipe = root / "clip.mov";
    const fs::path folder = root / "album.png";
    // Nobody opens the other end, so a plain opening for reading would hang the test here instead
    // of failing it.
    ASSERT_EQ(::mkfifo(picturePipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(moviePipe.c_str(), 0600), 0);
    // A folder under a picture's name is the third kind of thing that is not a regular file.
    fs::create_directories(folder);

    struct Case {
        fs::path file;
        bool dropped;
        bool withText; // a text beside a movie file is taken first, as ever
    };
    const std::vector<Case> cases{
        {picturePipe, false, true}, {picturePipe, true, true}, {moviePipe, false, false}, {folder, true, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file.filename().string() + (test.dropped ? " dropped" : " pasted"));
        testing::CapturedLog log;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(test.file.string()))});
        // The path as text, as a file manager may add it. It would make a text document if the
        // refusal fell back to it. The pipe under a movie's name goes without, because a text
        // beside a movie file is taken first.
        if (test.withText) data.setText(QString::fromStdString(test.file.string()));
        const auto before = editor->document();
        // False at once, unlike a movie file with the wrong content: the kind of file is checked
        // before the call returns.
        EXPECT_FALSE(test.dropped ? editor->performDragOperation(data) : editor->loadContent(data));
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->document(), before);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_NE(presented.front().description.find(test.file.filename().string()), std::string::npos);
        // Position 0: the reason begins with this sentence and may go on after it.
        EXPECT_EQ(presented.front().failureReason.value_or("").find("It is not a regular file."), 0u);
        EXPECT_TRUE(log.containsError("loadContent(from:)"));
        presented.clear();
    }
}

// A file name is bytes: a picture whose name is not UTF-8 is taken all the same; a picture far too
// large to render is refused as such, never passed over as something other than a picture.
TEST_F(PasteboardTest, PastedPicturesAreFoundByTheirBytesAndRefusedOnlyWhenTooLarge)
{
    const testing::NonUtf8File oddFile{root / "caf\xe9.png"};
    const fs::path& odd = oddFile.path;
    // Saved under a plain name and renamed afterwards, because a QString cannot carry the byte
    // 0xE9 on its own, which is no valid UTF-8.
    ASSERT_TRUE(solidImage(7, 3, Qt::red).save(QString::fromStdString((root / "plain.png").string())));
    fs::rename(root / "plain.png", odd);
    const fs::path huge = root / "huge.png";
    writeBytes(huge, testing::oversizedPng());
    const auto byteUrl = [](const fs::path& file) {
        // Encodes the raw bytes of the path, so 0xE9 becomes %E9 and survives in the URL; the
        // slashes are left as they are.
        return QUrl::fromEncoded("file://" + QByteArray::fromStdString(file.string()).toPercentEncoding("/"));
    };

    QMimeData oddName;
    oddName.setUrls({byteUrl(odd)});
    EXPECT_TRUE(editor->loadContent(oddName));
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->document()->contentData().contentType, ContentType::image);

    const auto before = editor->document();
    testing::CapturedLog log;
    QMimeData tooLarge;
    tooLarge.setUrls({byteUrl(huge)});
    // Present so that a fallback would show: a picture refused for its size must not turn into a
    // text document.
    tooLarge.setText(QStringLiteral("a text beside it is not taken instead"));
    EXPECT_FALSE(editor->loadContent(tooLarge));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->document(), before);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_NE(presented.front().description.find("huge.png"), std::string::npos);
    EXPECT_EQ(presented.front().failureReason, "The picture is too large to be used.");
    EXPECT_TRUE(log.containsError("loadContent(from:)"));
    presented.clear();
}

// A photograph's file (a 54-megapixel JPEG, past the 128 MB Qt's readers allocate by default) is
// taken whole, dropped or pasted, as the same picture given as image data is, and its picture reads
// back from the package; only a picture of more pixels than one raster holds is refused, as such.
TEST_F(PasteboardTest, APhotographFileIsTakenUpToThePixelsOfOneRaster)
{
    const QColor colour(30, 90, 160);
    const fs::path photograph = root / "photograph.jpg";
    {
        QImage picture(9000, 6000, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(photograph.string()), "JPEG"));
    }
    const fs::path pastLimit = root / "past-limit.png";
    // One column more than 16384 by 16384. The refusal goes by the number of pixels, not by the
    // size of the file.
    writeBytes(pastLimit, testing::oversizedPng(16385, 16384));
    // Returned through a pointer because QMimeData is a QObject and cannot be copied.
    const auto fileData = [](const fs::path& file) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        return data;
    };
    const auto isThePhotograph = [&](const std::shared_ptr<CorvaneDocument>& document) {
        const auto& image = document->contentData().image;
        if (!image || image->image().size() != QSize(9000, 6000)) return false;
        // JPEG keeps a flat colour within a step or two.
        const QColor corner = image->image().pixelColor(8999, 5999);
        return std::abs(corner.red() - colour.red()) <= 2 && std::abs(corner.green() - colour.green()) <= 2 &&
               std::abs(corner.blue() - colour.blue()) <= 2;
    };

    const auto before = editor->document();
    ASSERT_TRUE(editor->performDragOperation(*fileData(photograph)));
    ASSERT_TRUE(testing::waitFor([&] { return editor->document() != before; }));
    const auto taken = editor->document();
    EXPECT_TRUE(isThePhotograph(taken));
    // Saving ends in two steps: the writing is waited for, then events run until the document
    // counts as saved. Only then may its loaded state be let go and the picture be read from the
    // package again.
    CorvaneDocument::waitForSaves();
    ASSERT_TRUE(testing::waitFor([&] { return !taken->hasUnsavedChanges(); }, 120000));
    taken->releaseLoadedState();
    EXPECT_TRUE(isThePhotograph(taken));

    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "pasted");
        const auto data = fileData(pastLimit);
        EXPECT_FALSE(dropped ? editor->performDragOperation(*data) : editor->loadContent(*data));
        QCoreApplication::processEvents();
        // Still the photograph's document: a refused picture leaves what was shown before.
        EXPECT_EQ(editor->document(), taken);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented.front().failureReason, "The picture is too large to be used.");
        presented.clear();
    }
}

TEST_F(PasteboardTest, DefaultFileNamesCarryTheKindAndTheSecond)
{
    struct Case {
        ContentType kind;
        QString extension;
        QString expected;
    };
    const std::vector<Case> cases{
        {ContentType::image, "jpeg", "Corvane Snapshot - 2024-05-01 14-03-59.jpeg"},
        {ContentType::video, "mov", "Corvane Movie - 2024-05-01 14-03-59.mov"},
        {ContentType::text, "", "Corvane Snapshot - 2024-05-01 14-03-59"},
        {ContentType::none, "png", "Corvane Snapshot - 2024-05-01 14-03-59.png"},
    };
    // Only a movie is named as one; a text and even no content at all give a snapshot's name. An
    // empty extension leaves out the dot as well.
    for (const Case& test : cases) EXPECT_EQ(defaultFileName(test.kind, test.extension, firstOfMay), test.expected);

    // The editor names by the shown document's kind (a code sample here) and its clock.
    EXPECT_EQ(editor->defaultFileName("png"), "Corvane Snapshot - 2024-05-01 14-03-59.png");
}

TEST_F(PasteboardTest, ASnapshotIsCopiedAsTiffAndPngOrJpegWithItsFile)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QStringList formats;
        const char* fileType;
        const char* extension;
    };
    // Alt puts JPEG in the place of PNG, for the data and for the file alike; the TIFF is offered
    // in both cases.
    const std::vector<Case> cases{
        {Qt::NoModifier, {"image/tiff", "image/png", "text/uri-list"}, "image/png", "png"},
        {Qt::AltModifier, {"image/tiff", "image/jpeg", "text/uri-list"}, "image/jpeg", "jpeg"},
    };
    const QImage preview = showPreview(solidImage(40, 30, QColor(10, 200, 30)));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.extension);
        modifiers = test.modifiers;
        auto item = editor->createPasteboardItemForContent();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->image, preview);
        EXPECT_EQ(item->data->formats(), test.formats);
        EXPECT_EQ(item->data->data("image/tiff"), tiffData(preview));

        const fs::path file = fileOf(*item->data);
        EXPECT_EQ(file.filename().string(), std::string("Corvane Snapshot - 2024-05-01 14-03-59.") + test.extension);
        // Two levels above the file is the folder named by the process id, inside the images
        // folder; the level between belongs to this item alone.
        EXPECT_EQ(file.parent_path().parent_path(), imagesFolder / std::to_string(::getpid()))
            << "each file lies in its own folder, in the folder of this process";
        // The file and the data offered beside it are the same bytes, so a target gets the same
        // picture whichever it takes.
        EXPECT_EQ(readBytes(file), item->data->data(test.fileType));
        // Only the size is compared, since JPEG does not keep the pixels exactly.
        EXPECT_EQ(QImage::fromData(readBytes(file)).size(), preview.size());
    }
}

TEST_F(PasteboardTest, ItemsOfTheSameSecondKeepTheirOwnFilesUntilTheNextLaunch)
{
    showPreview(solidImage(20, 20, Qt::yellow));
    const auto first = editor->createPasteboardItemForContent();
    showPreview(solidImage(20, 20, Qt::magenta));
    const auto second = editor->createPasteboardItemForContent();
    ASSERT_TRUE(first && second);
    const fs::path firstFile = fileOf(*first->data), secondFile = fileOf(*second->data);
    EXPECT_NE(firstFile, secondFile);
    // The clock stands still, so both files have the same name. Their own folders keep them apart,
    // and the name a user sees needs no number.
    EXPECT_EQ(firstFile.filename(), secondFile.filename());
    EXPECT_EQ(readBytes(firstFile), first->data->data("image/png")) << "the second copy must not replace the first";

    // At launch the items' folders go; anything else in the folder stays.
    writeBytes(imagesFolder / "not ours.txt", "kept");
    // Both items belong to this very process and go all the same: at launch, a folder under the
    // process's own id can only be left over from an earlier process.
    removeTemporaryImages(imagesFolder);
    EXPECT_FALSE(fs::exists(firstFile.parent_path()));
    EXPECT_FALSE(fs::exists(secondFile.parent_path()));
    EXPECT_TRUE(fs::exists(imagesFolder / "not ours.txt"));
}

// The pictures go to a folder of the user's own, under the runtime folder when there is one;
// a folder that is no absolute path is refused rather than taken from the working folder.
TEST(TemporaryImagesTest, PicturesGoToAFolderOfTheUsersOwn)
{
    QTemporaryDir runtime;
    const fs::path runtimeFolder = runtime.path().toStdString();
    // Optional, so that a variable that was not set can be told from an empty one and is unset
    // again at the end.
    const std::optional<QByteArray> savedRuntime =
        qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? std::optional(qgetenv("XDG_RUNTIME_DIR")) : std::nullopt;
    // The table below keeps a bare pointer into these bytes, so they have to live as long as it
    // does.
    const QByteArray runtimeName = runtime.path().toUtf8();
    struct Case {
        const char* runtime;
        fs::path expected;
    };
    const std::vector<Case> cases{
        {runtimeName.constData(), runtimeFolder / "com.wrenfold.Corvane" / "Images"},
        {nullptr, testing::TemporaryXdgHomes::cacheHome() / "com.wrenfold.Corvane" / "Images"},
        {"relative", testing::TemporaryXdgHomes::cacheHome() / "com.wrenfold.Corvane" / "Images"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.runtime ? test.runtime : "unset");
        if (test.runtime) qputenv("XDG_RUNTIME_DIR", test.runtime);
        else qunsetenv("XDG_RUNTIME_DIR");
        const fs::path folder = standardTemporaryImagesFolder();
        EXPECT_EQ(folder, test.expected);
        const auto file = writeTemporaryImage(folder, QStringLiteral("Picture.png"), QByteArray("png"));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(readBytes(*file), "png");
        // Climbs from the item's folder over the process's folder to the images folder and stops
        // before the application's. Each must be open to its owner alone.
        for (fs::path made = file->parent_path(); made != folder.parent_path(); made = made.parent_path())
            EXPECT_EQ(fs::symlink_status(made).permissions(), fs::perms::owner_all) << made;
        // The file itself gets 0600, so it stays private even if one of the folders above were
        // widened later.
        EXPECT_EQ(fs::status(*file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        removeTemporaryImages(folder);
    }
    if (savedRuntime) qputenv("XDG_RUNTIME_DIR", *savedRuntime);
    else qunsetenv("XDG_RUNTIME_DIR");

    // An empty path and a relative one: the two forms that would otherwise end up in the working
    // folder.
    for (const fs::path& refused : {fs::path(), fs::path("Images")}) {
        const auto written = writeTemporaryImage(refused, QStringLiteral("Picture.png"), QByteArray("png"));
        ASSERT_FALSE(written.has_value()) << refused;
        EXPECT_EQ(written.error(), TemporaryImageError::cannotCreateFolder);
    }
}

// No link can send the pictures elsewhere and no folder of another user is written into; a folder
// of ours that others could enter is closed to them first.
TEST(TemporaryImagesTest, LinksAndFoldersOfOthersAreRefusedAndWideFoldersNarrowed)
{
    QTemporaryDir base;
    const fs::path root = base.path().toStdString();
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        // Builds the state found before writing. It gets the application folder's path, whose
        // parent exists but which does not exist itself yet.
        std::function<void(const fs::path& application)> prepare;
        std::optional<TemporaryImageError> error;
    };
    const std::vector<Case> cases{
        {"the images folder is a link", [&](const fs::path& application) {
             fs::create_directories(application);
             fs::create_directory_symlink(elsewhere, application / "Images");
         }, TemporaryImageError::notPrivateFolder},
        {"the application folder is a link", [&](const fs::path& application) {
             fs::create_directory_symlink(elsewhere, application);
         }, TemporaryImageError::notPrivateFolder},
        {"the images folder is another user's", [&](const fs::path& application) {
             fs::create_directories(application / "Images");
             // Leaves only this lambda when it fails, so the test goes on and the check of the
             // error then fails too.
             ASSERT_EQ(::chown((application / "Images").c_str(), 4242, 4242), 0);
         }, TemporaryImageError::notPrivateFolder},
        {"the folders of ours are open to all", [&](const fs::path& application) {
             // The process's own folder is made in advance as well, so the writer finds each level
             // already there and open to all, and has to narrow it.
             fs::create_directories(application / "Images" / std::to_string(::getpid()));
             for (const fs::path& made : {application, application / "Images", application / "Images" / std::to_string(::getpid())})
                 fs::permissions(made, fs::perms::all);
         }, std::nullopt},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Only the superuser can make a folder of another user.
        if (std::string_view(test.name).ends_with("user's") && ::geteuid() != 0) continue;
        // A numbered folder for each case, so no link or permission of one case is found by the
        // next.
        const fs::path application = root / std::to_string(++index) / "com.wrenfold.Corvane";
        fs::create_directories(application.parent_path());
        test.prepare(application);
        const auto written = writeTemporaryImage(application / "Images", QStringLiteral("Picture.png"), QByteArray("png"));
        // Checked before the outcome, so it also covers the refused cases: a refusal that had
        // already written through the link would show here.
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written through a link";
        if (test.error) {
            ASSERT_FALSE(written.has_value());
            EXPECT_EQ(written.error(), *test.error);
            continue;
        }
        ASSERT_TRUE(written.has_value());
        // Goes one level further than the check in the test before: the application's folder is
        // included, as it was opened to all as well.
        for (fs::path made = written->parent_path(); made != application.parent_path(); made = made.parent_path())
            EXPECT_EQ(fs::symlink_status(made).permissions(), fs::perms::owner_all) << made;
    }
}

// At launch only what no running instance uses goes: a second instance must not take the pictures
// that the first one still offers on the clipboard.
TEST(TemporaryImagesTest, LaunchKeepsTheFoldersOfRunningInstances)
{
    QTemporaryDir base;
    const fs::path folder = fs::path(base.path().toStdString()) / "com.wrenfold.Corvane" / "Images";
    // Lets the code under test make the folders, so the ones added below lie in a real images
    // folder.
    ASSERT_TRUE(writeTemporaryImage(folder, QStringLiteral("Picture.png"), QByteArray("png")).has_value());

    // Another instance of this program, still running, and one that has ended.
    const pid_t running = ::fork();
    ASSERT_GE(running, 0);
    // The child stays here, alive under the same program, until the test kills it at the end.
    if (running == 0)
        for (;;) ::pause();
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // Ends the child with _exit, so the buffers and exit handlers copied from the parent do not
    // run a second time.
    if (ended == 0) ::_exit(0);
    // Collects the ended child. Until then its id would still belong to a process, and the folder
    // would not be one of an ended instance.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);

    struct Case {
        std::string name;
        bool kept;
    };
    // A folder stays if its name is the id of another running process of this program. The rest
    // go, whether the id is this process's own, ended or another program's, or the name is no id
    // at all.
    const std::vector<Case> cases{
        {std::to_string(::getpid()), false}, // left by an earlier process of the same id
        {std::to_string(running), true},
        {std::to_string(ended), false},
        {"1", false}, // a running process, but not this program
        {"0b5c6f1e-layout-of-earlier-versions", false},
    };
    for (const Case& test : cases) {
        fs::create_directories(folder / test.name / "item");
        writeBytes(folder / test.name / "item" / "Picture.png", "png");
    }
    writeBytes(folder / "not ours.txt", "kept");

    removeTemporaryImages(folder);
    for (const Case& test : cases) EXPECT_EQ(fs::exists(folder / test.name), test.kept) << test.name;
    // A plain file is left alone whatever its name; the clearing at launch concerns folders.
    EXPECT_TRUE(fs::exists(folder / "not ours.txt"));

    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
}

TEST_F(PasteboardTest, UnwritableFilesLeaveThePicturesOnTheItemAndAreLogged)
{
    showPreview(solidImage(16, 16, Qt::cyan));
    // With a file under this name the folder cannot be made, so each writing fails, also when the
    // tests run as superuser.
    writeBytes(imagesFolder, "a file where the folder should be");
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QStringList formats;
        std::vector<std::string> logged;
    };
    // Without a file the item has no URL list. With Alt two writings fail, first the JPEG's and
    // then that of the PNG tried in its place; both pictures stay on the item and each failure is
    // logged.
    const std::vector<Case> cases{
        {Qt::NoModifier, {"image/tiff", "image/png"}, {"createPasteboardItemForContent():776"}},
        {Qt::AltModifier,
         {"image/tiff", "image/jpeg", "image/png"},
         {"createPasteboardItemForContent():762", "createPasteboardItemForContent():776"}},
    };
    for (const Case& test : cases) {
        testing::CapturedLog log;
        modifiers = test.modifiers;
        auto item = editor->createPasteboardItemForContent();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->data->formats(), test.formats);
        const auto errors = log.errors();
        // Checked before the loop, which takes its expected texts by the same index.
        ASSERT_EQ(errors.size(), test.logged.size());
        for (std::size_t index = 0; index < errors.size(); ++index)
            EXPECT_EQ(errors[index].rfind(test.logged[index], 0), 0u) << errors[index];
    }
}

TEST_F(PasteboardTest, AMovieGivesItsCurrentFrameOnlyWithAlt)
{
    const fs::path movie = root / "clip.mov";
    // These bytes are no movie, which does not matter: the content is given as a movie here, and
    // the frames come from the fake player.
    writeBytes(movie, "movie bytes");
    editor->newDocumentWithContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie.string())),
                                                std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(testing::waitFor([&] { return !editor->isCopyingMovie(); }));
    ASSERT_EQ(editor->document()->contentData().contentType, ContentType::video);
    auto player = std::make_unique<FramePlayer>();
    // The editor takes the player over. This pointer serves to change the frame and is valid as
    // long as the editor keeps that player.
    FramePlayer* frames = player.get();
    editor->setMoviePlayer(std::move(player));

    frames->frame = solidImage(32, 18, Qt::darkGreen);
    // The frame is there, so it is the missing Alt key that gives no item.
    EXPECT_FALSE(editor->createPasteboardItemForContent().has_value());

    modifiers = Qt::AltModifier;
    auto item = editor->createPasteboardItemForContent();
    ASSERT_TRUE(item.has_value());
    // For a movie Alt asks for the frame itself, so it does not turn PNG into JPEG as it does for
    // a still.
    EXPECT_EQ(item->data->formats(), QStringList({"image/tiff", "image/png", "text/uri-list"}));
    EXPECT_EQ(fileOf(*item->data).filename().string(), "Corvane Snapshot - 2024-05-01 14-03-59.png")
        << "a frame is a snapshot";
    EXPECT_EQ(editor->defaultFileName("mov"), "Corvane Movie - 2024-05-01 14-03-59.mov");

    frames->frame.reset();
    // Alt is still held: without a current frame there is nothing to copy, and no empty item is
    // made.
    EXPECT_FALSE(editor->createPasteboardItemForContent().has_value());
}

TEST_F(PasteboardTest, TheDragPictureFitsTheSquareAndIsCentredOnThePointer)
{
    showPreview(solidImage(100, 50, Qt::red));
    auto item = editor->draggingItem(*editor->dragDropView, QPoint(10, 10));
    ASSERT_TRUE(item.has_value());
    // The still of 100 by 50 is doubled to 200 by 100: the longer side sets the scale and the
    // proportions stay.
    EXPECT_EQ(item->pixmap.deviceIndependentSize(), QSizeF(200, 100));
    // Half of 200 by 100. The pointer went down at (10, 10), which plays no part in it.
    EXPECT_EQ(item->hotSpot, QPoint(100, 50));
    EXPECT_TRUE(item->data->hasUrls());
}

TEST_F(PasteboardTest, TheWindowHidesWhileDraggingOnlyWhenTheUserAskedForIt)
{
    // The store is shared by the whole test program, so the key is removed again at the end.
    DefaultsStore& store = DefaultsStore::standard();
    const std::string key(rawValue(PreferenceKey::hideWindowWhileDragging));
    struct Case {
        const char* name;
        // Empty removes the key, to test a setting that was never written: it counts as off.
        std::optional<bool> stored;
        bool hides;
    };
    const std::vector<Case> cases{
        {"never written", std::nullopt, false},
        {"on", true, true},
        {"off", false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(test.stored ? store.setObject(key, *test.stored) : store.removeObject(key));
        editor->show();
        // Called for each case; whether the window really hides is decided inside, by the stored
        // setting.
        editor->hideWindowIfNeeded();
        EXPECT_EQ(editor->hideWindowWhileDragging(), test.hides);
        EXPECT_EQ(editor->isVisible(), !test.hides);
        editor->showWindowIfNeeded();
        // The window is back for each case, also where it had not been hidden.
        EXPECT_TRUE(editor->isVisible());
    }
    ASSERT_TRUE(store.removeObject(key));
}

// Pictures, plain and rich text and files from elsewhere are offered a copy; a web address alone
// is not, nor is anything of our own.
TEST_F(PasteboardTest, DragsOfImagesTextAndFilesFromElsewhereAreAccepted)
{
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        // Set by the caller and not found out from the data: our own picture has the same content
        // as the first case and is still refused.
        bool fromThisApplication;
        bool accepted;
    };
    // The address is refused alone and accepted with its text, so it is the text that counts: the
    // address neither helps nor spoils the drag.
    const std::vector<Case> cases{
        {"a picture", [](QMimeData& data) { data.setImageData(solidImage(2, 2, Qt::red)); }, false, true},
        {"PNG bytes only", [](QMimeData& data) { data.setData("image/png", "x"); }, false, true},
        {"a text", [](QMimeData& data) { data.setText("x"); }, false, true},
        {"rich text only", [](QMimeData& data) { data.setData("text/rtf", "{\\rtf1 x}"); }, false, true},
        {"rich text by its other name", [](QMimeData& data) { data.setData("application/rtf", "{\\rtf1 x}"); }, false, true},
        {"a file", [](QMimeData& data) { data.setUrls({QUrl::fromLocalFile("/tmp/a.m4v")}); }, false, true},
        {"a web address", [](QMimeData& data) { data.setUrls({QUrl("https://example.com/a.png")}); }, false, false},
        {"a web address with its text", [](QMimeData& data) {
             data.setUrls({QUrl("https://example.com/")});
             data.setData("text/plain", "https://example.com/");
         }, false, true},
        {"other data", [](QMimeData& data) { data.setData("application/octet-stream", "x"); }, false, false},
        {"our own picture", [](QMimeData& data) { data.setImageData(solidImage(2, 2, Qt::red)); }, true, false},
    };
    for (const Case& test : cases) {
        QMimeData data;
        test.fill(data);
        EXPECT_EQ(editor->draggingEntered(data, test.fromThisApplication), test.accepted) << test.name;
    }
}

// The fields of a TIFF directory entry that hold one value.
std::optional<std::uint32_t> tiffField(const QByteArray& tiff, std::uint16_t tag)
{
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.constData());
    const std::uint32_t directory = qFromLittleEndian<std::uint32_t>(bytes + 4);
    const std::uint16_t count = qFromLittleEndian<std::uint16_t>(bytes + directory);
    for (std::uint16_t index = 0; index < count; ++index) {
        // The 2 skips the count. The entry at index 3, for example, begins 2 + 36 = 38 bytes into
        // the directory.
        const uchar* entry = bytes + directory + 2 + index * 12;
        if (qFromLittleEndian<std::uint16_t>(entry) != tag) continue;
        // Type 3 is a 16-bit value, which fills the first two bytes of the value field; other
        // types are read as 32 bits.
        if (qFromLittleEndian<std::uint16_t>(entry + 2) == 3) return qFromLittleEndian<std::uint16_t>(entry + 8);
        return qFromLittleEndian<std::uint32_t>(entry + 8);
    }
    return std::nullopt;
}

TEST(TiffEncodingTest, WritesTheSizeAndStraightRgbaPixelsInOneStrip)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, QColor(10, 20, 30, 128));
    const QByteArray tiff = tiffData(image);
    ASSERT_GE(tiff.size(), 8);
    // "II" announces little-endian numbers, which is what tiffField relies on. The length is given
    // because the fourth byte is zero.
    EXPECT_EQ(tiff.left(4), QByteArray("II*\0", 4));
    // The tags are the standard ones: 256 the width, 257 the height, 277 the samples of a pixel,
    // 338 the meaning of the extra sample, 273 and 279 the strip's offset and length.
    EXPECT_EQ(tiffField(tiff, 256), 3u);
    EXPECT_EQ(tiffField(tiff, 257), 2u);
    EXPECT_EQ(tiffField(tiff, 277), 4u);
    EXPECT_EQ(tiffField(tiff, 338), 2u) << "unassociated alpha";
    const auto strip = tiffField(tiff, 273);
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(tiffField(tiff, 279), 3u * 2u * 4u);
    // The strip's 24 bytes, 3 by 2 pixels of 4 bytes, reach exactly to the end of the file:
    // nothing is cut off and nothing follows.
    ASSERT_EQ(static_cast<qsizetype>(*strip + 24), tiff.size());
    // Pixel (1, 1) is the fifth of the strip, row 1 of 3 pixels plus column 1, so it begins 16
    // bytes in.
    const QByteArray pixel = tiff.mid(*strip + (1 * 3 + 1) * 4, 4);
    // 10, 20, 30 and 128 as they were set. Multiplied by the alpha, the colours would be about
    // half of that.
    EXPECT_EQ(pixel, QByteArray("\x0a\x14\x1e\x80", 4));
    // A null picture gives no bytes at all, not a TIFF of size zero.
    EXPECT_TRUE(tiffData(QImage()).isEmpty());
}

// The rows are converted a band at a time: each lands in its place, whatever the picture's format.
TEST(TiffEncodingTest, EveryRowOfATallPictureIsWrittenInItsPlace)
{
    // Each row has its own green, blue and alpha, so a row written in the wrong place is noticed.
    // With y up to 149 the alpha runs from 100 to 249, and no value leaves the range of a colour.
    QImage picture(5, 150, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(40 * x, y, 255 - y, 100 + y));
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                        QImage::Format_Indexed8}) {
        const QImage image = picture.convertToFormat(format);
        // The expected pixels come from the same converted picture, so what a format loses, such
        // as the alpha in RGB32, is lost on both sides.
        const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
        const QByteArray tiff = tiffData(image);
        const auto strip = tiffField(tiff, 273);
        ASSERT_TRUE(strip.has_value());
        ASSERT_EQ(tiff.size(), qsizetype(*strip) + 5 * 150 * 4);
        for (int y = 0; y < straight.height(); ++y) {
            const QByteArray row(reinterpret_cast<const char*>(straight.constScanLine(y)), 5 * 4);
            // Fatal, so the first wrong row ends the test instead of reporting up to 150 of them.
            ASSERT_EQ(tiff.mid(*strip + y * 5 * 4, 5 * 4), row) << format << " row " << y;
        }
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// Shown with a time of 0, while the note below is shown for 1 second: what ends this one is the
// copy's outcome, not a time of its own.
const QString progressNote = QStringLiteral("Preparing the image…");
const QString copiedNote = QStringLiteral("Image copied to the clipboard");

// Ctrl+C returns before the still's data is made; the clipboard takes the whole still only once
// it is, and only then is the copy told. A copy that waits shows that it is under way.
TEST_F(PasteboardTest, CopyReturnsAtOnceAndTheClipboardTakesTheWholeStillOnceMade)
{
    const QImage preview = showPreview(solidImage(64, 48, QColor(200, 40, 90)));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Taken before the copy, so the still's data cannot be made until release(). The checks that
    // follow then see a copy under way for certain.
    HeldLongWorkPool held;
    editor->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "the clipboard is set only with the made data";
    EXPECT_TRUE(toasts.empty()) << "nothing is told as copied before it is";
    EXPECT_TRUE(editor->isCopyingContent());
    // The note comes from the event loop and not from copy() itself, which the check above has
    // just shown.
    ASSERT_TRUE(testing::waitFor([&] { return !toasts.empty(); })) << "the copy under way is shown";
    EXPECT_EQ(toasts.back(), std::make_pair(progressNote, 0.0));

    held.release();
    ASSERT_TRUE(testing::waitFor([&] { return !editor->isCopyingContent(); }, 20000));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->formats(), QStringList({"image/tiff", "image/png", "text/uri-list"}));
    EXPECT_EQ(copied->data("image/tiff"), tiffData(preview));
    EXPECT_EQ(copied->data("image/png"), pngData(preview));
    // The file named on the clipboard is whole by the time its URL can be read there.
    EXPECT_EQ(readBytes(fileOf(*copied)), copied->data("image/png"));
    EXPECT_EQ(toasts.back(), std::make_pair(copiedNote, 1.0)) << "the copied note takes the progress note's place";
}

// Of two copies the newer is the one the clipboard keeps, and content put on the clipboard while
// a copy is made is not replaced by it; the dropped copy's file goes.
TEST_F(PasteboardTest, TheLatestCopyWinsOverOneStillBeingMade)
{
    struct Case {
        const char* name;
        std::function<void()> newer;
        QString clipboardText; // empty: the newer still
    };
    const std::vector<Case> cases{
        {"a newer copy", [this] {
             showPreview(solidImage(20, 10, Qt::blue));
             editor->copy();
         }, QString()},
        {"a text copied elsewhere", [] { QGuiApplication::clipboard()->setText("newer"); }, "newer"},
    };
    // Its size of 30 by 20 tells it from the newer still of 20 by 10, in the wrapped service as on
    // the clipboard.
    const QImage older = solidImage(30, 20, Qt::red);
    // The older still's data is made only once the newer is on the clipboard.
    std::mutex mutex;
    std::condition_variable changed;
    bool olderMayEnd = false;
    std::optional<fs::path> olderFile;
    // Makes the content for real, file included, and then holds back the answer for the older
    // still. The captured locals must outlive the copies, so none may be under way when the test
    // returns.
    editor->services().makePasteboardContent = [&](const PasteboardSource& source) {
        auto content = makePasteboardContent(source);
        if (source.image.size() != older.size()) return content;
        std::unique_lock lock(mutex);
        // Set under the mutex: the test takes it as the sign that the older copy is made and
        // waiting, and later looks for this file.
        olderFile = content->file;
        changed.wait(lock, [&] { return olderMayEnd; });
        return content;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            // Put back before the copy starts, or the second case would find the flag of the first
            // and the older copy would not wait.
            std::lock_guard lock(mutex);
            olderMayEnd = false;
            olderFile.reset();
        }
        toasts.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        showPreview(older);
        editor->copy();
        ASSERT_TRUE(testing::waitFor([&] {
            std::lock_guard lock(mutex);
            return olderFile.has_value();
        }));
        test.newer();
        if (test.clipboardText.isEmpty()) {
            // The newer still has to reach the clipboard while the older one is still held back,
            // or the order under test would not arise.
            ASSERT_TRUE(testing::waitFor([&] { return QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"); }));
        }
        {
            std::lock_guard lock(mutex);
            olderMayEnd = true;
            changed.notify_all();
        }
        ASSERT_TRUE(testing::waitFor([&] {
            std::lock_guard lock(mutex);
            return olderFile && !fs::exists(*olderFile);
        })) << "the older copy's file, never offered, goes";
        // Goes on running events for a while: an older copy that still replaced the clipboard
        // would do it now.
        testing::runEvents(50);
        EXPECT_FALSE(editor->isCopyingContent());
        const QMimeData* kept = QGuiApplication::clipboard()->mimeData();
        if (!test.clipboardText.isEmpty()) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), test.clipboardText);
            EXPECT_FALSE(kept->hasFormat("image/png"));
            // The older copy lost, so it must not claim to have been copied. In the other case the
            // note is right, as the newer copy tells it.
            EXPECT_TRUE(std::none_of(toasts.begin(), toasts.end(), [](const auto& toast) { return toast.first == copiedNote; }));
        } else {
            EXPECT_EQ(QImage::fromData(kept->data("image/png")).size(), QSize(20, 10));
        }
    }
}

// A copy whose data cannot be made is told, and nothing is said to be copied.
TEST_F(PasteboardTest, ACopyThatFailsIsToldAndLeavesTheClipboard)
{
    // Stands in for the making of the data, so the failure comes at once and without using up any
    // memory.
    editor->services().makePasteboardContent = [](const PasteboardSource&) -> PasteboardContentResult {
        return std::unexpected(PasteboardContentError::outOfMemory);
    };
    showPreview(solidImage(16, 16, Qt::green));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    editor->copy();
    ASSERT_TRUE(testing::waitFor([&] { return !editor->isCopyingContent(); }));
    // The old text is still there: the clipboard is not emptied ahead of data that may not come.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(std::none_of(toasts.begin(), toasts.end(), [](const auto& toast) { return toast.first == copiedNote; }));
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, "The image could not be copied.");
    presented.clear();
}

// A drag starts before its data is made; a drop that asks for the file first waits for it, the
// window's events going on meanwhile, and gets the whole still's file.
TEST_F(PasteboardTest, ADragStartsBeforeItsDataIsMadeAndADropGetsTheWholeStill)
{
    const QImage preview = showPreview(solidImage(300, 200, QColor(0, 120, 250)));
    // Taken before the drag starts, so the item is made while none of its data can be.
    HeldLongWorkPool held;
    auto item = editor->draggingItem(*editor->dragDropView, QPoint(10, 10));
    ASSERT_TRUE(item.has_value());
    // The formats are known before the data: the file is announced though it is not written yet,
    // as the next check shows.
    EXPECT_EQ(item->data->formats(), QStringList({"image/tiff", "image/png", "text/uri-list"}));
    EXPECT_FALSE(fs::exists(imagesFolder / std::to_string(::getpid()))) << "no file is written while the drag starts";

    bool eventsRan = false;
    // The event loop alone can release the pool here. If the wait inside urls() ran no events, the
    // data would not be made and the call would not return.
    QTimer::singleShot(0, [&] {
        eventsRan = true;
        held.release();
    });
    const QList<QUrl> dropped = item->data->urls();
    EXPECT_TRUE(eventsRan);
    ASSERT_EQ(dropped.size(), 1);
    const QByteArray png = readBytes(dropped.front().toLocalFile().toStdString());
    EXPECT_EQ(png, pngData(preview));
    // The data made for the first question serves the following ones too, which get the very bytes
    // written to the file.
    EXPECT_EQ(item->data->data("image/png"), png);
    EXPECT_EQ(item->data->data("image/tiff"), tiffData(preview));
    // One note for one wait: the questions after the first find the data ready and show none.
    EXPECT_EQ(toasts, (std::vector<std::pair<QString, double>>{{progressNote, 0.0}})) << "the drop's wait is shown";
    EXPECT_EQ(dismissedToasts, 1);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// Qt lets go of a copy's data when the clipboard takes newer data, and of a drag's when the drag
// ends, on the window's thread: the still's data is given back on the long-work pool instead.
TEST_F(PasteboardTest, ReplacedCopiesAndEndedDragsLetGoOfTheirDataOnTheLongWorkPool)
{
    showPreview(solidImage(64, 48, QColor(10, 200, 30)));
    editor->copy();
    ASSERT_TRUE(testing::waitFor([&] { return !editor->isCopyingContent(); }, 20000));
    // Shares its bytes with the copy's own data, as a QByteArray does until it is changed. It
    // therefore counts as detached only when the other owners are gone, which is how the test sees
    // the data being let go.
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data("image/tiff");
    auto item = editor->draggingItem(*editor->dragDropView, QPoint(10, 10));
    ASSERT_TRUE(item.has_value());
    const QByteArray dragged = item->data->data("image/tiff");
    ASSERT_FALSE(copied.isEmpty());
    ASSERT_FALSE(dragged.isEmpty());
    {
        // With the pool held, the letting go can be queued but not carried out: if the window's
        // thread did it itself, the arrays would already be detached below.
        HeldLongWorkPool held;
        QGuiApplication::clipboard()->setText(QStringLiteral("newer"));
        // Ends the drag's data the way Qt does, by destroying it on this thread.
        item.reset();
        EXPECT_FALSE(copied.isDetached()) << "the replaced copy's data waits for the pool";
        EXPECT_FALSE(dragged.isDetached()) << "the ended drag's data waits for the pool";
    }
    // The block above waits only for its own jobs to leave the pool; the queued letting go may
    // still be running after it.
    longWorkPool().waitForDone();
    EXPECT_TRUE(copied.isDetached());
    EXPECT_TRUE(dragged.isDetached());
}

} // namespace
} // namespace corvane
