/*
 * Checks makeMoviePackage(), which copies a movie's files into a new document package and returns
 * the state that records them, or an error. The fixture keeps the source files and the package's
 * place in separate folders of a temporary root, so that anything left beside the package shows
 * up. The tests cover a package read back from disk, copies that fail, a package already there and
 * a state without a package address.
 */
#include "Corvane/documents/MoviePackage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

QUrl fileUrl(const fs::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())); }

std::string contentOf(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}

class MoviePackageTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Members are initialised in the order declared, and each path is built from the member above
    // it, so this order must stay. Neither Documents nor the package is created here:
    // makeMoviePackage() has to make both.
    fs::path root = fs::path(folder.path().toStdString());
    fs::path package = root / "Documents" / "A.corvaneSnapshot";

    // A source file of that many bytes, each its name's first letter.
    QUrl source(const std::string& name, std::size_t bytes)
    {
        fs::create_directories(root / "sources");
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its URL is handed out. The name must not be empty, as front() is taken.
        std::ofstream(root / "sources" / name, std::ios::binary) << std::string(bytes, name.front());
        return fileUrl(root / "sources" / name);
    }

    DocumentState newState() const
    {
        SnapshotSettings settings;
        settings.name = "look";
        DocumentState state;
        state.settings = settings;
        state.documentUrl = package;
        return state;
    }

    // What the documents folder holds besides the package: nothing, when no copy was left behind.
    std::vector<std::string> namesInDocuments() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        // With an error code, a missing folder, or a plain file in its place, gives an empty range
        // instead of an exception; the failed-copy test relies on this.
        for (const auto& entry : fs::directory_iterator(package.parent_path(), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// The package is whole once made: settings, record and copies, loadable as any document; the
// progress rises to the whole.
TEST_F(MoviePackageTest, ThePackageIsMadeWholeWithTheCopiesAndTheRecordNamingThem)
{
    const MovieContent movie(source("main.mov", 20 << 20), source("voice.m4a", 1000), std::nullopt,
                             source("metadata.json", 10));
    std::vector<double> told;
    const auto made = makeMoviePackage(movie, newState(), [&](double copied) { told.push_back(copied); });
    ASSERT_TRUE(made.has_value()) << errorDescription(made.error());
    EXPECT_FALSE(made->hasChanges) << "the record is in the package already";
    ASSERT_TRUE(made->movieContent);
    EXPECT_FALSE(made->movieContent->videoCommentAssetUrl);
    EXPECT_EQ(namesInDocuments(), std::vector<std::string>{"A.corvaneSnapshot"}) << "no partial package is left";

    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 1.0);

    // A second document reads the package from disk, so the checks below do not rest on the state
    // that was just returned.
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    ASSERT_TRUE(document->load(package));
    EXPECT_EQ(document->snapshotSettings().name, "look");
    // Kept in a variable because get_if returns a pointer into it, which would dangle if it
    // pointed into a temporary.
    const auto content = document->resolvedContent();
    const auto* stored = std::get_if<MovieContent>(&content);
    ASSERT_NE(stored, nullptr);
    // main.mov and metadata.json both start with m, so only their lengths, 20971520 and 10 bytes,
    // would show the two swapped.
    const std::vector<std::pair<std::optional<QUrl>, std::string>> copies{
        {stored->mainVideoAssetUrl, std::string(20 << 20, 'm')},
        {stored->audioCommentAssetUrl, std::string(1000, 'v')},
        {stored->metadataUrl, std::string(10, 'm')}};
    for (const auto& [url, bytes] : copies) {
        ASSERT_TRUE(url);
        const fs::path file(url->toLocalFile().toStdString());
        EXPECT_EQ(file.parent_path(), package / "Assets");
        EXPECT_EQ(contentOf(file), bytes);
    }
    EXPECT_TRUE(fs::exists(root / "sources" / "main.mov")) << "the sources stay";
}

// A copy that cannot be made leaves no package, whole or partial, and says why.
TEST_F(MoviePackageTest, AFailedCopyLeavesNothingAndSaysWhy)
{
    fs::create_directories(root / "sources");
    const fs::path pipe = root / "sources" / "pipe.mov";
    // Opening a pipe for reading waits for a writer, and none comes here: a copy that simply
    // opened it would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    struct Case {
        const char* name;
        MovieContent movie;
        std::function<void()> prepare;
        CorvaneDocumentError expected;
    };
    // The source files are written while this table is built, outside the documents folder, so the
    // clearing in the loop leaves them in place.
    const std::vector<Case> cases{
        {"a video that is gone", MovieContent(fileUrl(root / "gone.mov"), std::nullopt, std::nullopt, std::nullopt),
         [] {}, CorvaneDocumentError::cannotCopyAsset},
        {"a comment that is gone",
         MovieContent(source("main.mov", 100), fileUrl(root / "gone.m4a"), std::nullopt, std::nullopt), [] {},
         CorvaneDocumentError::cannotCopyAsset},
        {"a pipe named as the video", MovieContent(fileUrl(pipe), std::nullopt, std::nullopt, std::nullopt), [] {},
         CorvaneDocumentError::cannotCopyAsset},
        {"a file where the documents folder should be",
         MovieContent(source("main.mov", 100), std::nullopt, std::nullopt, std::nullopt),
         [&] { std::ofstream(package.parent_path()) << "a file"; }, CorvaneDocumentError::cannotWrite},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clearing must come before prepare(), which in the last case puts a plain file at this
        // very path; remove_all takes away a file or a folder alike.
        fs::remove_all(package.parent_path());
        test.prepare();
        const auto made = makeMoviePackage(test.movie, newState());
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error(), test.expected) << errorDescription(made.error());
        EXPECT_TRUE(namesInDocuments().empty());
    }
}

// A package already in place is never written over: its files stay as they were.
TEST_F(MoviePackageTest, APackageInPlaceIsLeftAsItWas)
{
    // The folder alone counts as a package in place: it holds one foreign file and neither
    // settings nor content.
    fs::create_directories(package);
    std::ofstream(package / "own.txt") << "kept";
    const auto made = makeMoviePackage(MovieContent(source("main.mov", 100), std::nullopt, std::nullopt, std::nullopt),
                                       newState());
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error(), CorvaneDocumentError::cannotSave);
    EXPECT_EQ(contentOf(package / "own.txt"), "kept");
    EXPECT_EQ(namesInDocuments(), std::vector<std::string>{"A.corvaneSnapshot"});
}

// A document without a package keeps no file: the record names none, and nothing is written.
TEST_F(MoviePackageTest, WithoutAPackageNothingIsCopied)
{
    DocumentState state = newState();
    // Without an address there is nowhere to copy to, yet the call succeeds: the movie content is
    // present with its addresses empty, though both source files exist.
    state.documentUrl.reset();
    const auto made = makeMoviePackage(MovieContent(source("main.mov", 100), source("voice.m4a", 10), std::nullopt,
                                                    std::nullopt),
                                       state);
    ASSERT_TRUE(made.has_value());
    ASSERT_TRUE(made->movieContent);
    EXPECT_FALSE(made->movieContent->mainVideoAssetUrl);
    EXPECT_FALSE(made->movieContent->audioCommentAssetUrl);
    EXPECT_FALSE(fs::exists(package.parent_path()));
}

} // namespace
} // namespace corvane
