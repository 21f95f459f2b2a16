#include "Corvane/app/QuitSaving.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/main-view/MainViewController.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PresentedErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The menu's quit writes what is not on disk; when that fails the person is told and chooses, and
// staying is what closing the box means.
TEST(QuitSavingTest, AChangeThatCannotBeWrittenIsToldAndThePersonChooses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    std::ofstream(root / "in the way") << "a file where the package's folder goes";

    const struct {
        const char* name;
        fs::path package;
        std::optional<QString> pressed; // none: no box is expected
        bool quits;
    } cases[] = {
        {"written", root / "Written.corvaneSnapshot", std::nullopt, true},
        {"stay", root / "in the way" / "Stuck.corvaneSnapshot", QStringLiteral("Cancel"), false},
        {"quit anyway", root / "in the way" / "Stuck.corvaneSnapshot", QStringLiteral("Quit Anyway"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PresentedErrors presented;
        testing::CapturedLog log(wren::LogLevel::error);
        MainViewController editor;
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        (void)document->setContent(QStringLiteral("unsaved"));
        document->setDocumentUrl(c.package);
        editor.showDocument(document, false);

        QString message, informative;
        int boxes = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++boxes;
            message = box->text();
            informative = box->informativeText();
            for (QAbstractButton* button : box->buttons())
                if (c.pressed && button->text() == *c.pressed) button->click();
        });
        answer.start(10);
        EXPECT_EQ(saveBeforeQuitOrAsk(editor), c.quits);
        answer.stop();

        EXPECT_EQ(boxes, c.pressed ? 1 : 0);
        EXPECT_EQ(document->hasUnsavedChanges(), c.pressed.has_value());
        if (c.pressed) {
            EXPECT_EQ(message, "Your changes to a document could not be saved.");
            EXPECT_TRUE(informative.endsWith("If you quit now, they are lost.")) << informative.toStdString();
            EXPECT_TRUE(log.containsError("saveBeforeQuit(limit:)"));
        }
        EXPECT_TRUE(presented.empty());
        document->setDocumentUrl(std::nullopt); // nothing more to write as the editor goes
    }
}

// Documents saved in a folder of the test's own, and the editor that ends with them.
class QuitSavingListTest : public ::testing::Test {
protected:
    QuitSavingListTest() : manager(services()) {}

    DocumentsManagerServices services()
    {
        EXPECT_TRUE(folder.isValid());
        DocumentsManagerServices made = DocumentsManagerServices::standard();
        made.documentsFolder = [root = fs::path(folder.path().toStdString())]()
            -> std::expected<fs::path, AppFolderError> { return root; };
        return made;
    }
    std::shared_ptr<CorvaneDocument> listedDocument(const QString& text)
    {
        const auto document = manager.newDocument();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        (void)document->setContent(text);
        document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        EXPECT_TRUE(manager.save(document));
        return document;
    }
    static void changeLook(const std::shared_ptr<CorvaneDocument>& document,
                           const std::function<void(SnapshotSettings&)>& change)
    {
        SnapshotSettings look = document->snapshotSettings();
        change(look);
        document->setSnapshotSettings(std::move(look));
    }
    static void named(const std::shared_ptr<CorvaneDocument>& document, std::string name)
    {
        changeLook(document, [&](SnapshotSettings& look) { look.name = std::move(name); });
    }
    std::vector<CorvaneDocument::UnsavedDocument> quit()
    {
        MainViewController editor;
        editor.useDocumentsManager(manager);
        // Writing goes on after it, so that the tests of one process stay apart.
        return editor.saveBeforeQuit(MainViewController::endSaveLimit, CorvaneDocument::AfterTheWait::keepWriting);
    }

    QTemporaryDir folder;
    DocumentsManager manager;
};

// The program's end writes each change it can, however many documents hold a look that was
// refused for its size: such a look is not encoded again (seconds each, at the sizes that are
// refused) until it changes. The limit is raised again after the refusals, so that a look encoded
// again would now be written: what the end wrote shows what it encoded.
TEST_F(QuitSavingListTest, ALookRefusedBeforeIsNotEncodedAgainAtTheEndUntilItChanges)
{
    constexpr qint64 smallLimit = 64 * 1024;
    const std::string tooLarge(std::size_t(smallLimit), 'n');
    CorvaneDocument::setLargestSettingsFile(smallLimit);
    std::vector<std::shared_ptr<CorvaneDocument>> refused;
    for (int index = 0; index < 3; ++index) {
        refused.push_back(listedDocument(QStringLiteral("refused %1").arg(index)));
        named(refused.back(), tooLarge);
        EXPECT_EQ(manager.save(refused.back()), std::unexpected(CorvaneDocumentError::settingsTooLarge));
    }
    const auto changedSince = refused.back();
    named(changedSince, "smaller since");
    const auto saveable = listedDocument(QStringLiteral("saveable"));
    named(saveable, "font size changed");
    CorvaneDocument::setLargestSettingsFile(SnapshotSettings::maximumFileBytes);

    testing::CapturedLog log(wren::LogLevel::error);
    const auto unsaved = quit();

    std::vector<std::shared_ptr<CorvaneDocument>> notSaved;
    for (const auto& [document, error] : unsaved) {
        notSaved.push_back(document);
        EXPECT_EQ(error, CorvaneDocumentError::settingsTooLarge);
    }
    std::ranges::sort(notSaved);
    std::vector expected(refused.begin(), refused.end() - 1);
    std::ranges::sort(expected);
    EXPECT_EQ(notSaved, expected) << "each refused look is told once, and was not written";
    for (const auto& document : expected) EXPECT_NE(document->reloadSnapshotSettings().name, tooLarge);
    EXPECT_EQ(changedSince->reloadSnapshotSettings().name, "smaller since") << "a change is encoded again";
    EXPECT_EQ(saveable->reloadSnapshotSettings().name, "font size changed");
    EXPECT_EQ(std::ranges::count_if(log.errors(), [](const std::string& line) { return line.starts_with("saveBeforeQuit"); }),
              2);
}

// At the end, a look whose pictures, as read from its package, alone pass the largest settings
// file is refused as a look refused before is, without encoding them, and the other documents'
// changes are on disk. A look whose picture changed since it was read is encoded and judged anew.
TEST_F(QuitSavingListTest, ALookWhosePicturesAreKnownToPassTheBoundIsRefusedWithoutEncodingThem)
{
    QImage noise(200, 200, QImage::Format_RGB32); // about 160 KB of PNG
    std::minstd_rand random(11);
    for (int row = 0; row < noise.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(noise.scanLine(row));
        for (int column = 0; column < noise.width(); ++column) pixels[column] = random();
    }
    const auto withNoise = [&](const QString& text) {
        const auto document = listedDocument(text);
        changeLook(document, [&](SnapshotSettings& look) {
            look.logoAttibutes = look.logoAttibutes.value_or(LogoAttributes{});
            look.logoAttibutes->logo = Image(noise);
        });
        EXPECT_TRUE(manager.save(document));
        // As the package holds it, as a document of an earlier run is shown.
        document->setSnapshotSettings(document->reloadSnapshotSettings());
        return document;
    };
    const auto known = withNoise(QStringLiteral("known"));
    const auto changedPicture = withNoise(QStringLiteral("changed picture"));
    named(known, "never tried by a Save");
    changeLook(changedPicture, [](SnapshotSettings& look) { look.logoAttibutes->logo->picture->setPixel(0, 0, 0xff000000); });
    const auto saveable = listedDocument(QStringLiteral("saveable"));
    named(saveable, "font size changed");
    constexpr qint64 smallLimit = 64 * 1024;
    CorvaneDocument::setLargestSettingsFile(smallLimit);

    const std::size_t encodedBefore = PictureEncodingBudget::encodedPictures();
    const auto unsaved = quit();
    const std::size_t encoded = PictureEncodingBudget::encodedPictures() - encodedBefore;
    CorvaneDocument::setLargestSettingsFile(SnapshotSettings::maximumFileBytes);

    ASSERT_EQ(unsaved.size(), 2u);
    for (const auto& [document, error] : unsaved) {
        EXPECT_TRUE(document == known || document == changedPicture);
        EXPECT_EQ(error, CorvaneDocumentError::settingsTooLarge);
    }
    EXPECT_EQ(encoded, 1u) << "only the picture changed since it was read";
    EXPECT_EQ(known->reloadSnapshotSettings().name, "") << "the package keeps its look";
    EXPECT_EQ(saveable->reloadSnapshotSettings().name, "font size changed");
    EXPECT_EQ(manager.save(known), std::unexpected(CorvaneDocumentError::settingsTooLarge));
    EXPECT_EQ(PictureEncodingBudget::encodedPictures() - encodedBefore, 1u) << "a Save after is refused as at once";
}

// At the end, the changes quick to write go first: a look holding a large picture (seconds of
// encoding at the sizes users paste, and perhaps refused for its size after them) is written after
// the documents listed behind it. The settings files' times tell the order.
TEST_F(QuitSavingListTest, ChangesQuickToWriteAreOnDiskBeforeLooksOfLargePictures)
{
    QImage noise(2100, 2100, QImage::Format_RGB32); // 17.6 MB of pixels
    std::minstd_rand random(7);
    for (int row = 0; row < noise.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(noise.scanLine(row));
        for (int column = 0; column < noise.width(); ++column) pixels[column] = random();
    }
    // Made first, so that it is listed last.
    const auto small = listedDocument(QStringLiteral("small"));
    std::vector<std::shared_ptr<CorvaneDocument>> large;
    for (int index = 0; index < 2; ++index) {
        large.push_back(listedDocument(QStringLiteral("large %1").arg(index)));
        changeLook(large.back(), [&](SnapshotSettings& look) {
            look.logoAttibutes = look.logoAttibutes.value_or(LogoAttributes{});
            look.logoAttibutes->logo = Image(noise);
        });
    }
    named(small, "font size changed");
    ASSERT_EQ(manager.documents().back(), small);

    EXPECT_TRUE(quit().empty());
    const auto written = [](const std::shared_ptr<CorvaneDocument>& document) {
        return fs::last_write_time(*document->documentUrl() / settingsFileName);
    };
    for (const auto& document : large) {
        EXPECT_TRUE(document->reloadSnapshotSettings().logoAttibutes->logo->hasPicture());
        EXPECT_LT(written(small), written(document));
    }
    EXPECT_EQ(small->reloadSnapshotSettings().name, "font size changed");
}

} // namespace
} // namespace corvane
