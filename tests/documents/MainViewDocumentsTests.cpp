#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/shell/ErrorPresenter.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The main view over a real documents manager of a temporary folder, as the main window wires them.
class MainViewDocumentsTest : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Documents";

    std::vector<PresentableError> presented;
    ErrorShower previousShower;

    void SetUp() override
    {
        fs::create_directories(folder);
        makeManager()->setLastDocumentBookmark(std::nullopt);
        previousShower = setErrorShower([this](const PresentableError& error) { presented.push_back(error); });
    }

    // Every save of the test lands in its own folder, before that goes, and none fails.
    void TearDown() override
    {
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
        EXPECT_TRUE(presented.empty());
        setErrorShower(previousShower);
    }

    std::unique_ptr<DocumentsManager> makeManager()
    {
        DocumentsManagerServices services = DocumentsManagerServices::standard();
        services.documentsFolder = [this]() -> std::expected<fs::path, AppFolderError> { return folder; };
        return std::make_unique<DocumentsManager>(services);
    }

    // A package on disk holding this text.
    fs::path writtenPackage(const std::string& name, const QString& text)
    {
        const fs::path package = folder / (name + ".corvaneSnapshot");
        CorvaneDocument document;
        (void)document.setContent(text);
        document.setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        EXPECT_TRUE(document.save(package));
        return package;
    }

    static bool packageWritten(const std::shared_ptr<CorvaneDocument>& document)
    {
        return testing::waitFor([&] {
            return document->documentUrl() && fs::exists(*document->documentUrl() / "content.data");
        });
    }
};

TEST_F(MainViewDocumentsTest, AnEmptyFolderStartsOnANewCodeSampleThatIsWrittenAtOnce)
{
    auto manager = makeManager();
    MainViewController view;
    view.useDocumentsManager(*manager);
    EXPECT_EQ(view.document(), nullptr) << "a view not on screen yet shows its first document once painted";
    view.show();
    ASSERT_TRUE(testing::waitFor([&] { return view.document() != nullptr; }));

    ASSERT_EQ(manager->documents().size(), 1u);
    const auto shown = view.document();
    ASSERT_EQ(shown, manager->documents().front());
    EXPECT_EQ(std::get<QString>(shown->resolvedContent()), defaultCodeSample);
    EXPECT_EQ(shown->snapshotSettings().propertyList().value_or("").size(),
              CorvaneDocument::defaultSnapshotSettings().propertyList().value_or("").size())
        << "the look of a new document";
    EXPECT_FALSE(view.imageView->image().isNull());
    EXPECT_TRUE(packageWritten(shown)) << "a new document is on disk before any change of the user's";
    EXPECT_TRUE(testing::waitFor([&] {
        return manager->lastDocumentBookmark() == DocumentsManager::bookmarkData(*shown->documentUrl());
    })) << "and remembered as the last document once it is";
}

TEST_F(MainViewDocumentsTest, StartsOnTheLastShownDocumentElseTheNewest)
{
    const fs::path older = writtenPackage("A", QStringLiteral("older"));
    const fs::path newer = writtenPackage("B", QStringLiteral("newer"));
    {
        auto manager = makeManager();
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        EXPECT_EQ(view.document()->documentUrl(), newer) << "no last document: the newest";
        view.didSelect(manager->documents().back());
        EXPECT_EQ(view.document()->documentUrl(), older);
    }
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    EXPECT_EQ(view.document()->documentUrl(), older) << "the last shown document comes back";
}

TEST_F(MainViewDocumentsTest, RemovingDocumentsShowsTheNeighbourThenANewDocument)
{
    writtenPackage("A", QStringLiteral("a"));
    writtenPackage("B", QStringLiteral("b"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto first = manager->documents()[0];
    const auto second = manager->documents()[1];

    view.didSelect(second);
    manager->remove(second);
    EXPECT_EQ(view.document(), first) << "the one shown above it";

    manager->remove(first);
    ASSERT_EQ(manager->documents().size(), 1u) << "the list never stays empty";
    EXPECT_EQ(view.document(), manager->documents().front());
    EXPECT_EQ(std::get<QString>(view.document()->resolvedContent()), defaultCodeSample);
}

TEST_F(MainViewDocumentsTest, NewContentTakesTheCurrentLookButNotItsAnnotationsAndIsWrittenAtOnce)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto previous = view.document();
    SnapshotSettings look = previous->snapshotSettings();
    look.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
    look.snapshotAttributes->imageSize = "640x480";
    previous->setSnapshotSettings(look);

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    view.newDocumentWithContent(picture);

    const auto made = view.document();
    ASSERT_NE(made, previous);
    EXPECT_EQ(manager->documents().front(), made) << "new documents come first";
    const SnapshotSettings settings = made->snapshotSettings();
    EXPECT_NE(settings.id, look.id);
    EXPECT_EQ(settings.snapshotAttributes->imageSize, std::optional<std::string>("640x480"));
    EXPECT_FALSE(settings.snapshotAttributes->annotationsAttributes.hasAnnotations);
    EXPECT_EQ(made->contentData().contentType, ContentType::image);
    EXPECT_TRUE(packageWritten(made));
}

TEST_F(MainViewDocumentsTest, ARemovedDocumentIsNotMadeAgainByASaveOnItsWay)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto document = view.document();
    const fs::path package = document->documentUrl().value();
    for (int i = 0; i < 20; ++i) CorvaneDocument::saveInBackground(document, {});
    manager->remove(document);
    CorvaneDocument::waitForSaves();
    EXPECT_FALSE(fs::exists(package));
}

} // namespace
} // namespace corvane
