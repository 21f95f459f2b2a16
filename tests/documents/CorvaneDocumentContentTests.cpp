/*
 * Checks how a CorvaneDocument takes new content and keeps the files in its package's "Assets"
 * folder in step with it. The fixture works on real files in a temporary folder. Since a source
 * file holds its own name and copies get new names, resolvedFiles can read the copies to tell
 * which source ended up in which slot, while assetNames shows what lies on disk, strays included.
 * The last tests use documents without a package, where no file is copied.
 */
#include "Corvane/documents/CorvaneDocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace corvane {
namespace {

namespace fs = std::filesystem;

QUrl fileUrl(const fs::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())); }

std::string readText(const QUrl& url)
{
    // A file that cannot be opened reads as an empty text, so a missing copy shows up as a
    // mismatch with the expected name.
    std::ifstream input(url.toLocalFile().toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}

// The paths are built from one another, and members are initialized in declaration order, so
// folder, root, package and assets must stay in this order. QTemporaryDir removes the folder
// together with the fixture.
class CorvaneDocumentContentTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    fs::path root = fs::path(folder.path().toStdString());
    fs::path package = root / "A.corvaneSnapshot";
    fs::path assets = package / "Assets";
    std::shared_ptr<CorvaneDocument> document = std::make_shared<CorvaneDocument>();

    void SetUp() override
    {
        // The renderer gives no thumbnail for whatever state it gets, so the tests need no
        // drawing.
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        // Sets the path but creates nothing on disk. Having a package path is what makes the
        // document copy files at all.
        document->setDocumentUrl(package);
    }

    // A source media file whose bytes are its name.
    QUrl source(const std::string& name)
    {
        fs::create_directories(root / "sources");
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the URL is handed out. Asking for the same name again rewrites the same bytes.
        std::ofstream(root / "sources" / name) << name;
        return fileUrl(root / "sources" / name);
    }

    // The names in "Assets", sorted.
    std::set<std::string> assetNames() const
    {
        std::set<std::string> names;
        std::error_code ec;
        // With an error code, a missing "Assets" folder gives an empty range and no exception, so
        // it counts as a folder without files.
        for (const auto& entry : fs::directory_iterator(assets, ec)) names.insert(entry.path().filename().string());
        return names;
    }

    // What each resolved slot of the content holds, in the slots' order; "-" for an empty slot.
    std::vector<std::string> resolvedFiles()
    {
        const auto content = document->resolvedContent();
        const auto* movie = std::get_if<MovieContent>(&content);
        // Content other than a movie gives an empty list, which differs from a movie without
        // files: that one gives four times "-".
        if (!movie) return {};
        std::vector<std::string> files;
        for (const auto& url : {movie->mainVideoAssetUrl, movie->audioCommentAssetUrl, movie->videoCommentAssetUrl,
                                movie->metadataUrl}) {
            if (!url) {
                files.push_back("-");
                continue;
            }
            EXPECT_TRUE(url->isLocalFile());
            // A resolved file must lie directly in "Assets". Had the document kept the source's
            // URL, the text would match but this check would fail.
            EXPECT_EQ(fs::path(url->toLocalFile().toStdString()).parent_path(), assets);
            files.push_back(readText(*url));
        }
        return files;
    }

    MovieContent fullMovie()
    {
        return MovieContent(source("main.mp4"), source("audio.m4a"), source("camera.mov"), source("meta.json"));
    }
};

// Accepts a lower-case UUID followed by the given extension, which is passed without its dot.
// "main.mov" fails because its stem is no UUID.
bool isAssetName(const std::string& name, const std::string& extension)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const fs::path path(name);
    return path.extension() == "." + extension && uuid.match(QString::fromStdString(path.stem().string())).hasMatch();
}

TEST_F(CorvaneDocumentContentTest, ContentChangesKeepAssetsToTheCurrentContent)
{
    // Each step starts from what the step before left.
    struct Step {
        const char* name;
        // The steps are functions, so their source files are made and the document's current
        // content is read when the step runs, not when the table is built.
        std::function<std::expected<void, CorvaneDocumentError>()> change;
        std::optional<CorvaneDocumentError> error;
        ContentType type;
        std::vector<std::string> files;   // resolved slots of a movie
        std::vector<std::string> extensions; // of the files in "Assets", sorted
    };
    // Extensions follow the slot and not the source: main.mp4 is stored as "mov" and meta.json as
    // "data". A full movie therefore has "mov" twice, for the main video and the camera file.
    const std::vector<Step> steps{
        {"a movie of a main video and a metadata file",
         [&] { return document->setContent(MovieContent(source("main.mp4"), {}, {}, source("meta.json"))); },
         std::nullopt, ContentType::video, {"main.mp4", "-", "-", "meta.json"}, {"data", "mov"}},
        {"a text after a movie empties Assets", [&] { return document->setContent(QStringLiteral("text")); },
         std::nullopt, ContentType::text, {}, {}},
        {"a movie with all four files", [&] { return document->setContent(fullMovie()); }, std::nullopt,
         ContentType::video, {"main.mp4", "audio.m4a", "camera.mov", "meta.json"}, {"data", "m4a", "mov", "mov"}},
        // Its files already lie in this "Assets": copied before the folder is cleaned.
        {"the document's own movie given again",
         [&] { return document->setContent(std::get<MovieContent>(document->resolvedContent())); }, std::nullopt,
         ContentType::video, {"main.mp4", "audio.m4a", "camera.mov", "meta.json"}, {"data", "m4a", "mov", "mov"}},
        // A file that cannot be copied leaves the document as it was, no code sample in its place.
        {"a movie whose audio comment is missing",
         [&] {
             // The main video exists and just the audio is missing. The folder must still hold the
             // same four kinds afterwards, so no copy of other.mp4 may be left behind by the
             // failed call.
             MovieContent movie(source("other.mp4"), fileUrl(root / "sources" / "gone.m4a"), {}, {});
             return document->setContent(movie);
         },
         CorvaneDocumentError::cannotCopyAsset, ContentType::video, {"main.mp4", "audio.m4a", "camera.mov", "meta.json"},
         {"data", "m4a", "mov", "mov"}},
        {"only a new audio comment",
         [&] { return document->updateCommentAssets(MovieContent({}, source("new.m4a"), {}, {})); }, std::nullopt,
         ContentType::video, {"main.mp4", "new.m4a", "-", "meta.json"},
         // the old audio file went; the cleared camera file stays until the next content
         {"data", "m4a", "mov", "mov"}},
        {"a comment whose video cannot be copied",
         [&] {
             // The main video and metadata slots are empty here and in the step before, yet those
             // files stay: this call replaces the two comments only. An empty comment slot does
             // count, as the camera file cleared in the step before shows.
             return document->updateCommentAssets(
                 MovieContent({}, source("newer.m4a"), fileUrl(root / "sources" / "gone.mov"), {}));
         },
         CorvaneDocumentError::cannotCopyAsset, ContentType::video, {"main.mp4", "new.m4a", "-", "meta.json"},
         // the audio copied before the failure stays as a stray file, nothing was removed
         {"data", "m4a", "m4a", "mov", "mov"}},
        {"any other value gives the code sample", [&] { return document->setContent(std::monostate()); },
         std::nullopt, ContentType::text, {}, {}},
        {"a comment on a text document is copied but not recorded",
         [&] { return document->updateCommentAssets(MovieContent({}, source("a.m4a"), source("c.mov"), {})); },
         std::nullopt, ContentType::text, {}, {"m4a", "mov"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto result = step.change();
        // Turns success into nullopt so that one comparison covers both outcomes. The checks below
        // also run after a failed step, where they show that the content is unchanged.
        EXPECT_EQ(result ? std::nullopt : std::optional(result.error()), step.error);
        EXPECT_EQ(document->contentData().contentType, step.type);
        EXPECT_EQ(resolvedFiles(), step.files);
        // A multiset keeps the second "mov", which a set would swallow, and sorts the extensions
        // as the table lists them.
        std::multiset<std::string> extensions;
        for (const std::string& name : assetNames()) {
            // The name's own extension is passed in, so what this really checks is the UUID stem.
            // The extensions are compared as a whole below.
            EXPECT_TRUE(isAssetName(name, fs::path(name).extension().string().substr(1))) << name;
            extensions.insert(fs::path(name).extension().string().substr(1));
        }
        EXPECT_EQ(std::vector<std::string>(extensions.begin(), extensions.end()), step.extensions);
    }
    // The last step copied comments for a text document, so the text must still be the code sample
    // set one step earlier.
    EXPECT_EQ(document->contentData().text, defaultCodeSample);
}

TEST_F(CorvaneDocumentContentTest, MovieRecordHoldsBareNamesInsideAssets)
{
    ASSERT_TRUE(document->setContent(MovieContent(source("main.mp4"), {}, {}, source("meta.json"))));
    // A reference into the document's record, so it must not be used after another content change.
    // value() throws if there is no movie.
    const auto& movie = document->contentData().movieContent.value();
    ASSERT_TRUE(movie.mainVideoAssetUrl);
    // A relative name carries no package path, so the record does not depend on where the package
    // lies.
    EXPECT_TRUE(movie.mainVideoAssetUrl->isRelative());
    EXPECT_TRUE(isAssetName(movie.mainVideoAssetUrl->path().toStdString(), "mov")) << "the kind's extension, not .mp4";
    EXPECT_TRUE(isAssetName(movie.metadataUrl->path().toStdString(), "data"));
    EXPECT_TRUE(document->contentData().hasChanges);

    // A stored absolute path resolves to itself.
    EXPECT_EQ(document->assetUrl(QUrl::fromLocalFile(QStringLiteral("/elsewhere/x.mov"))),
              QUrl::fromLocalFile(QStringLiteral("/elsewhere/x.mov")));
}

TEST_F(CorvaneDocumentContentTest, AssetsThatIsAFileRefusesCopiesAndKeepsTheContent)
{
    ASSERT_TRUE(document->setContent(QStringLiteral("kept")));
    // The package folder has to exist before a plain file can be put in the place of "Assets".
    fs::create_directories(package);
    std::ofstream(assets) << "plain file";
    // A folder that cannot be used is malformedDocument, and not cannotCopyAsset, which is
    // reserved in these tests for a source that is missing.
    EXPECT_EQ(document->copyAsset(source("x.mov").toLocalFile().toStdString(), AssetType::mainVideo).error(),
              CorvaneDocumentError::malformedDocument);
    EXPECT_EQ(document->setContent(MovieContent(source("main.mp4"), {}, {}, {})).error(),
              CorvaneDocumentError::malformedDocument);
    EXPECT_EQ(document->contentData().text, QStringLiteral("kept"));
    // The file in the way must neither be deleted nor be replaced by a folder.
    EXPECT_TRUE(fs::is_regular_file(assets));
}

TEST_F(CorvaneDocumentContentTest, OneSourceCopiedTwiceGivesTwoNames)
{
    const fs::path file = source("main.mp4").toLocalFile().toStdString();
    const auto first = document->copyAsset(file, AssetType::mainVideo);
    const auto second = document->copyAsset(file, AssetType::mainVideo);
    // There are two layers to check: the outer one says that no error occurred, the inner one that
    // a name was given. An empty inner value is what a document without a package returns.
    ASSERT_TRUE(first && *first && second && *second);
    EXPECT_NE(**first, **second);
    EXPECT_EQ(assetNames().size(), 2u);
}

TEST(CorvaneDocumentUnsavedContentTest, WithoutPackageNothingIsCopiedAndTheMovieLosesItsFiles)
{
    CorvaneDocument document;
    document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    // The source does not exist, and the call succeeds all the same because nothing is copied.
    // With a package, a missing file makes setContent fail with cannotCopyAsset.
    ASSERT_TRUE(document.setContent(
        MovieContent(QUrl::fromLocalFile(QStringLiteral("/nowhere/main.mov")), {}, {}, {}, {{"en", QUrl("en.wtt")}})));
    EXPECT_EQ(document.contentData().contentType, ContentType::video);
    // The URL is dropped and not kept as a pointer to the outside file, so the record is a video
    // whose movie has no main file.
    EXPECT_FALSE(document.contentData().movieContent->mainVideoAssetUrl);
    const auto resolved = std::get<MovieContent>(document.resolvedContent());
    EXPECT_TRUE(resolved.subtitles.empty()) << "no package, no subtitle resolves";
    EXPECT_EQ(document.assetUrl(QUrl("a.mov")), std::nullopt);
    // No package is not an error here: the call succeeds and carries no name.
    EXPECT_EQ(document.copyAsset("/nowhere", AssetType::metadata).value(), std::nullopt);
}

TEST(CorvaneDocumentUnsavedContentTest, TextsAndPicturesAreTakenAndEverythingElseIsTheCodeSample)
{
    // Pins the sample to the character: 15 for the first line, 26 for the second and 1 for the
    // brace, with line breaks counted, make 42. A changed indent or an added final line break
    // would fail.
    EXPECT_EQ(defaultCodeSample.size(), 42);
    EXPECT_EQ(defaultCodeSample, QStringLiteral("func greet() {\n    print(\"Hello World!\")\n}"));

    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    struct Case {
        const char* name;
        SnapshotContent content;
        ContentType type;
        std::optional<QString> text;
    };
    // An empty text is still a text and is kept as it is, whereas a null QImage has nothing to
    // store and falls back to the code sample. The picture leaves the text unset, so no sample is
    // written beside it.
    const std::vector<Case> cases{
        {"an empty text", QString(), ContentType::text, QString()},
        {"a picture", picture, ContentType::image, std::nullopt},
        {"a picture without pixels", QImage(), ContentType::text, defaultCodeSample},
        {"another value", std::monostate(), ContentType::text, defaultCodeSample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so the change flag checked below comes from this one
        // setContent call.
        CorvaneDocument document;
        document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        ASSERT_TRUE(document.setContent(c.content));
        EXPECT_EQ(document.contentData().contentType, c.type);
        EXPECT_EQ(document.contentData().text, c.text);
        EXPECT_TRUE(document.contentData().hasChanges);
    }
}

} // namespace
} // namespace corvane
