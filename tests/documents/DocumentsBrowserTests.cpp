#include "Corvane/documents/DocumentItemDelegate.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsListModel.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/documents/DocumentsViewControllerDelegate.h"
#include "commons/notifications/NotificationCenter.h"
#include "tests/documents/OneColourPng.h"
#include "tests/documents/TemporaryDocumentsFolder.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QDir>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAccessible>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Document = DocumentsManager::Document;
using namespace std::chrono_literals;

// Set in the environment of the run that shows the browser on the private X server.
constexpr const char* browserChildVariable = "CORVANE_DOCUMENTS_BROWSER_CHILD";

QByteArray pngOf(QColor color, QSize size = {300, 200}) { return testing::pngOf(size, color); }

// Records the model's row changes as "+first..last", "-first..last" and "reset".
void recordRowChanges(QAbstractItemModel& model, std::vector<std::string>& changes)
{
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&changes](const QModelIndex&, int first, int last) {
        changes.push_back("+" + std::to_string(first) + ".." + std::to_string(last));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&changes](const QModelIndex&, int first, int last) {
        changes.push_back("-" + std::to_string(first) + ".." + std::to_string(last));
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&changes] { changes.push_back("reset"); });
}

class Recorder : public QObject, public DocumentsViewControllerDelegate {
public:
    std::vector<Document> selected;
    void didSelect(const Document& document) override { selected.push_back(document); }
};

// Real packages in a folder of their own, listed by a real manager: a text, an image and a
// recording, newest first in that order, each with a thumbnail of its own colour.
class DocumentsBrowserTest : public ::testing::Test, protected testing::TemporaryDocumentsFolder {
protected:
    int nextDay = 100;

    // Each package is older than the one before.
    fs::path package(const std::string& name, const SnapshotContent& content, QColor color)
    {
        const fs::path path = folder / (name + ".corvaneSnapshot");
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        EXPECT_TRUE(document->setContent(content));
        EXPECT_TRUE(document->save(path));
        writeThumbnailPngData(pngOf(color), path);
        dates[path.filename().string()] = CreationDate(std::chrono::hours(24 * nextDay--));
        return path;
    }

    void writeThreePackages()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        package("Text", QStringLiteral("let x = 1"), QColor(200, 0, 0));
        package("Image", picture, QColor(0, 160, 0));
        package("Movie", MovieContent(), QColor(0, 0, 200));
    }

    // Shown at that size, with the thumbnails of the rows in view decoded.
    static void show(DocumentsViewController& browser, QSize size)
    {
        browser.resize(size);
        browser.show();
        testing::runEvents(20);
        ASSERT_TRUE(testing::waitFor([&] { return allVisibleDecoded(browser); }));
    }

    static bool allVisibleDecoded(DocumentsViewController& browser)
    {
        const auto [first, last] = browser.collectionView()->visibleRows();
        for (int row = first; row <= last; ++row)
            if (browser.listModel()->thumbnail(row).isNull()) return false;
        return true;
    }

    static QRect itemRect(DocumentsViewController& browser, int row)
    {
        return browser.collectionView()->visualRect(browser.listModel()->index(row));
    }
};

TEST_F(DocumentsBrowserTest, ListsNewestFirstWith240By192ItemsInA250WideView)
{
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 700});

    ASSERT_EQ(browser.listModel()->rowCount(), 3);
    EXPECT_EQ(browser.listModel()->documents(), manager.documents());
    EXPECT_EQ(itemRect(browser, 0), QRect(5, 5, 240, 192));
    EXPECT_EQ(itemRect(browser, 1), QRect(5, 5 + 192 + 10, 240, 192));
    EXPECT_EQ(DocumentItemDelegate::itemSize(300), QSize(290, 232));
    EXPECT_TRUE(browser.collectionView()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(browser.collectionView()->focusPolicy(), Qt::NoFocus);
}

TEST_F(DocumentsBrowserTest, DrawsThumbnailsSelectionAndThePlayMarkerOfRecordingsOnly)
{
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 640});
    browser.select(manager.documents()[1]);
    testing::runEvents(20);

    const std::vector<DocumentMarker> markers = {browser.listModel()->marker(0), browser.listModel()->marker(1),
                                                 browser.listModel()->marker(2)};
    EXPECT_EQ(markers, (std::vector{DocumentMarker::none, DocumentMarker::none, DocumentMarker::video}));
    // Known from the listing: a picture, which takes seconds to decode when large, is not read for it.
    for (const auto& document : manager.documents()) EXPECT_FALSE(document->holdsContentData());

    const QImage shot = browser.grab().toImage();
    // Kept under the build folder for a look after a failure.
    QDir().mkpath(QStringLiteral(CORVANE_GOLDEN_ACTUAL_DIR));
    shot.save(QStringLiteral(CORVANE_GOLDEN_ACTUAL_DIR "/documents-browser.png"));
    // Each thumbnail in the middle of its item, in its own colour; the patch shows around the
    // selected one only; the marker is drawn over the recording's thumbnail only.
    const QColor thumbnails[] = {QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 200)};
    const QColor accent = browser.palette().color(QPalette::Active, QPalette::Highlight);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect item = itemRect(browser, row);
        EXPECT_EQ(shot.pixelColor(item.center()), thumbnails[row]);
        // Above the fitted (3:2) thumbnail, inside the item: the patch or the view's background.
        const QColor margin = shot.pixelColor(item.center().x(), item.top() + 4);
        EXPECT_EQ(margin == accent, row == 1);
        const QRect marker = DocumentItemDelegate::markerRect(DocumentItemDelegate::pictureRect(item, {200, 133}));
        bool markerDrawn = false;
        for (int y = marker.top(); y <= marker.bottom(); ++y)
            for (int x = marker.left(); x <= marker.right(); ++x) markerDrawn |= shot.pixelColor(x, y) != thumbnails[row];
        EXPECT_EQ(markerDrawn, row == 2);
    }
}

// The entries show only pictures: a screen reader reads each by its place, and a movie as one.
TEST_F(DocumentsBrowserTest, EachEntryIsNamedForAssistiveTechnology)
{
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 640});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(browser.collectionView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    const std::pair<QString, QString> read[] = {{"Document 1", ""}, {"Document 2", ""}, {"Document 3", "Movie"}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->child(row)->text(QAccessible::Name), read[row].first);
        EXPECT_EQ(list->child(row)->text(QAccessible::Description), read[row].second);
    }
}

TEST_F(DocumentsBrowserTest, SelectionFromCodeNeverCallsTheDelegate)
{
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    Recorder recorder;
    browser.setDelegate(&recorder);
    show(browser, {250, 700});
    auto* selection = browser.collectionView()->selectionModel();
    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : selection->selectedIndexes()) rows.push_back(index.row());
        return rows;
    };

    browser.select(manager.documents()[2]);
    EXPECT_EQ(selectedRows(), std::vector{2});
    browser.select(std::make_shared<CorvaneDocument>()); // not listed: the selection stays
    EXPECT_EQ(selectedRows(), std::vector{2});
    browser.select(manager.documents()[0]);
    EXPECT_EQ(selectedRows(), std::vector{0});
    // A new document goes in front; the selected one stays selected.
    const Document added = manager.newDocument();
    EXPECT_EQ(selectedRows(), std::vector{1});
    browser.select(nullptr);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(browser.selectedDocument(), nullptr);
    EXPECT_TRUE(recorder.selected.empty());
}

// The rows that stay keep what they show: a new document and a removed one change one row each,
// never the whole list.
TEST_F(DocumentsBrowserTest, InsertingAndRemovingKeepsTheOtherRowsThumbnails)
{
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 700});
    DocumentsListModel& model = *browser.listModel();
    const auto thumbnailKeys = [&] {
        std::map<const CorvaneDocument*, qint64> keys;
        for (int row = 0; row < model.rowCount(); ++row)
            if (!model.thumbnail(row).isNull()) keys[model.document(row).get()] = model.thumbnail(row).cacheKey();
        return keys;
    };
    const auto before = thumbnailKeys();
    ASSERT_EQ(before.size(), 3u);
    std::vector<std::string> changes;
    recordRowChanges(model, changes);

    const Document added = manager.newDocument();
    EXPECT_EQ(changes, std::vector<std::string>{"+0..0"});
    EXPECT_EQ(model.document(0), added);
    testing::runEvents(100);
    for (const auto& [document, key] : before) EXPECT_EQ(thumbnailKeys().at(document), key);

    const Document image = manager.documents()[2];
    manager.remove(image);
    EXPECT_EQ(changes, (std::vector<std::string>{"+0..0", "-2..2"}));
    EXPECT_FALSE(model.row(image.get()));
    EXPECT_EQ(model.documents(), manager.documents());
    testing::runEvents(50);
    for (const auto& [document, key] : before) {
        if (document != image.get()) {
            EXPECT_EQ(thumbnailKeys().at(document), key);
        }
    }
}

TEST_F(DocumentsBrowserTest, HoldsThumbnailsOfTheRowsInViewOnly)
{
    for (int i = 0; i < 8; ++i) package("Text" + std::to_string(i), QStringLiteral("x"), QColor(10 * i, 0, 0));
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 450});
    DocumentsListModel& model = *browser.listModel();
    const auto heldRows = [&] {
        std::vector<int> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            if (!model.thumbnail(row).isNull()) rows.push_back(row);
        return rows;
    };
    EXPECT_EQ(heldRows(), (std::vector{0, 1, 2}));

    QScrollBar* scrollBar = browser.collectionView()->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    ASSERT_TRUE(testing::waitFor([&] { return !model.thumbnail(7).isNull() && allVisibleDecoded(browser); }));
    const auto [first, last] = browser.collectionView()->visibleRows();
    EXPECT_EQ(last, 7);
    std::vector<int> expected;
    for (int row = first; row <= last; ++row) expected.push_back(row);
    EXPECT_EQ(heldRows(), expected);
}

// A new rendering reaches the row in view of that document only; a row out of view decodes
// nothing until it comes into view.
TEST_F(DocumentsBrowserTest, ANewThumbnailReplacesTheVisibleRowOfItsDocumentOnly)
{
    for (int i = 0; i < 6; ++i) package("Text" + std::to_string(i), QStringLiteral("x"), QColor(0, 0, 20 * i));
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    show(browser, {250, 450});
    DocumentsListModel& model = *browser.listModel();
    const qint64 firstKey = model.thumbnail(0).cacheKey();

    const Document shown = manager.documents()[1];
    shown->setThumbnailDelay(1ms);
    shown->setThumbnailRenderer([](const DocumentState&) { return std::optional(pngOf(Qt::yellow, {200, 100})); });
    shown->scheduleThumbnailUpdate();
    ASSERT_TRUE(testing::waitFor([&] { return model.thumbnail(1).pixelColor(0, 0) == QColor(Qt::yellow); }));
    EXPECT_EQ(model.thumbnail(1).size(), QSize(200, 100));
    EXPECT_EQ(model.thumbnail(0).cacheKey(), firstKey);

    const Document hidden = manager.documents()[5];
    wren::NotificationCenter::defaultCenter().post(thumbnailUpdatedNotification, hidden.get());
    testing::runEvents(100);
    EXPECT_TRUE(model.thumbnail(5).isNull());
}

// A document that renders nothing (unreadable media, no content) shows the application's icon and
// is rendered once per change, not again each time its row is told of the empty rendering.
TEST_F(DocumentsBrowserTest, AThumbnailThatNeverRendersIsTriedOncePerChange)
{
    const fs::path path = package("Broken", QStringLiteral("x"), Qt::red);
    fs::remove(path / "thumbnail.png");
    DocumentsManager manager(services());
    const Document broken = manager.documents().front();
    auto renderings = std::make_shared<std::atomic<int>>(0);
    broken->setThumbnailRenderer([renderings](const DocumentState&) {
        ++*renderings;
        return std::optional<QByteArray>();
    });
    broken->setThumbnailDelay(1ms);
    DocumentsViewController browser(manager);
    show(browser, {250, 450});

    testing::runEvents(300);
    EXPECT_EQ(*renderings, 1);
    EXPECT_FALSE(browser.listModel()->thumbnail(0).isNull()) << "the icon stands in";
    EXPECT_FALSE(broken->thumbnailImage().isNull());
    testing::runEvents(100);
    EXPECT_EQ(*renderings, 1);

    broken->setSnapshotSettings(broken->snapshotSettings());
    testing::runEvents(300);
    EXPECT_EQ(*renderings, 2);
}

// The list model alone: each change of the list becomes the insertions and removals that lead to
// it; only a list whose remaining documents moved is taken whole.
TEST(DocumentsListModelTest, AppliesAListAsItsInsertionsAndRemovals)
{
    std::vector<Document> pool;
    for (int i = 0; i < 6; ++i) pool.push_back(std::make_shared<CorvaneDocument>());
    const auto listOf = [&](std::vector<int> numbers) {
        std::vector<Document> documents;
        for (int number : numbers) documents.push_back(pool[number]);
        return documents;
    };
    struct Case {
        const char* name;
        std::vector<int> from, to;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"new in front", {1, 2, 3}, {0, 1, 2, 3}, {"+0..0"}},
        {"adopted at the end", {1, 2}, {1, 2, 3}, {"+2..2"}},
        {"removed in the middle", {1, 2, 3}, {1, 3}, {"-1..1"}},
        {"removed apart", {0, 1, 2, 3, 4}, {1, 3}, {"-4..4", "-2..2", "-0..0"}},
        {"a run removed", {0, 1, 2, 3}, {0, 3}, {"-1..2"}},
        {"both", {1, 2, 3}, {0, 1, 3, 4}, {"-1..1", "+0..0", "+3..3"}},
        {"from nothing", {}, {0, 1, 2}, {"+0..2"}},
        {"to nothing", {0, 1, 2}, {}, {"-0..2"}},
        {"unchanged", {0, 1}, {0, 1}, {}},
        {"moved", {0, 1, 2}, {2, 0, 1}, {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentsListModel model;
        model.setDocuments(listOf(c.from));
        std::vector<std::string> changes;
        recordRowChanges(model, changes);
        model.setDocuments(listOf(c.to));
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(model.documents(), listOf(c.to));
    }
    EXPECT_EQ(documentMarker(1), DocumentMarker::video);
    EXPECT_EQ(documentMarker(0), DocumentMarker::none);
    EXPECT_FALSE(documentMarker(2));
}

// The same browser, run only as the child of ClicksHoversAndClosesUnderX11 on its X server.
class DocumentsBrowserChild : public DocumentsBrowserTest {};

// Runs in a test program of its own on the X server, with a real pointer: hovering shows the
// close button of the item under it only, a click selects and tells the delegate once, a click
// on the empty area keeps the selection, and the close button of another item removes that
// document, its package and its row without changing the selection.
TEST_F(DocumentsBrowserChild, ClicksHoversAndClosesUnderX11)
{
    if (qEnvironmentVariableIsEmpty(browserChildVariable)) GTEST_SKIP() << "run by ClicksHoversAndClosesUnderX11";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    writeThreePackages();
    DocumentsManager manager(services());
    DocumentsViewController browser(manager);
    Recorder recorder;
    browser.setDelegate(&recorder);
    browser.setWindowFlags(Qt::FramelessWindowHint);
    browser.setGeometry(0, 0, 250, 700);
    browser.show();
    ASSERT_TRUE(testing::waitFor([&] { return browser.windowHandle() && browser.windowHandle()->isExposed(); }));
    ASSERT_TRUE(testing::waitFor([&] { return allVisibleDecoded(browser); }));
    testing::runEvents(200);

    QWidget* viewport = browser.collectionView()->viewport();
    const auto global = [&](QPoint local) { return viewport->mapToGlobal(local); };
    // The middle of the close button's lower half: off its cross, on its dark disc.
    const auto closeButtonShown = [&](int row) {
        const QRect button = DocumentItemDelegate::closeButtonRect(itemRect(browser, row));
        const QColor color = viewport->grab().toImage().pixelColor(button.center() + QPoint(0, 6));
        return qGray(color.rgb()) < 110; // the view's white or the thumbnail otherwise
    };
    const Document text = manager.documents()[0];
    const Document image = manager.documents()[1];
    const fs::path imagePackage = *image->documentUrl();

    testing::X11TestInput input(qEnvironmentVariable("DISPLAY").toStdString());
    ASSERT_TRUE(input.ready());
    const auto moveTo = [&](QPoint local) {
        const QPoint point = global(local);
        input.movePointer(point.x(), point.y());
        input.sync();
    };
    const auto click = [&] {
        input.pressButton(1);
        input.sync();
        std::this_thread::sleep_for(60ms);
        input.releaseButton(1);
        input.sync();
    };

    EXPECT_FALSE(closeButtonShown(0));
    moveTo(itemRect(browser, 0).center());
    EXPECT_TRUE(testing::waitFor([&] { return closeButtonShown(0); }));
    EXPECT_FALSE(closeButtonShown(1));
    // A change of size hides it until the pointer moves again.
    browser.resize(250, 690);
    testing::runEvents(100);
    EXPECT_FALSE(closeButtonShown(0));
    moveTo(itemRect(browser, 0).center() + QPoint(3, 3));
    EXPECT_TRUE(testing::waitFor([&] { return closeButtonShown(0); }));

    click();
    ASSERT_TRUE(testing::waitFor([&] { return recorder.selected.size() == 1; }));
    EXPECT_EQ(recorder.selected[0], text);
    browser.select(text); // the main view's answer
    testing::runEvents(100);
    EXPECT_EQ(recorder.selected.size(), 1u);

    // Below the last item.
    moveTo(QPoint(120, itemRect(browser, 2).bottom() + 40));
    click();
    testing::runEvents(200);
    const auto selectedDocuments = [&] {
        std::vector<Document> documents;
        for (const QModelIndex& index : browser.collectionView()->selectionModel()->selectedIndexes())
            documents.push_back(browser.listModel()->document(index.row()));
        return documents;
    };
    EXPECT_EQ(selectedDocuments(), std::vector{text});

    moveTo(itemRect(browser, 1).center());
    EXPECT_TRUE(testing::waitFor([&] { return closeButtonShown(1) && !closeButtonShown(0); }));
    moveTo(DocumentItemDelegate::closeButtonRect(itemRect(browser, 1)).center());
    testing::runEvents(100);
    click();
    ASSERT_TRUE(testing::waitFor([&] { return browser.listModel()->rowCount() == 2; }));
    EXPECT_FALSE(fs::exists(imagePackage));
    EXPECT_FALSE(browser.listModel()->row(image.get()));
    EXPECT_EQ(manager.documents().size(), 2u);
    EXPECT_EQ(recorder.selected.size(), 1u);
    EXPECT_EQ(selectedDocuments(), std::vector{text});
}

TEST(DocumentsBrowserDisplayTest, ClicksHoversAndClosesUnderX11)
{
    testing::VirtualDisplay display{"800x900x24"};
    ASSERT_TRUE(display.ready());
    const auto run = testing::runChildTestOnDisplay(display, browserChildVariable,
                                                    "DocumentsBrowserChild.ClicksHoversAndClosesUnderX11", 60000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
