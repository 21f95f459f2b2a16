/*
 * Checks which panels the sidebar shows for each kind of document, and that they edit the settings
 * of the document on show. The controller builds its table of panes when its view is loaded, hands
 * each panel the settings object, and on reloadPanes picks the panes that suit the document's
 * content. Helpers read the result from two sides, the collection's shown keys and the
 * controller's own table, so a test can compare them. The last test joins the sidebar to a main
 * view and follows an edit through to the files on disk.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/panels/BackgroundSettingsView.h"
#include "Corvane/panels/ImageSettingsView.h"
#include "Corvane/panels/RightSettingsViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace corvane {
namespace {

// The class of each shown pane, top to bottom.
std::vector<std::string> shownPanels(SnapshotSettingsViewController& panes)
{
    std::vector<std::string> classes;
    for (std::int64_t key : panes.settingsCollectionView()->shownKeys()) {
        QString name = QString::fromLatin1(panes.settingsCollectionView()->settingsPanes().at(key).view->metaObject()->className());
        // Drops the namespace: "corvane::LogoSettings" becomes "LogoSettings". A name without a
        // colon stays whole, as lastIndexOf then gives -1 and the cut starts at 0.
        classes.push_back(name.mid(name.lastIndexOf(':') + 1).toStdString());
    }
    return classes;
}

std::vector<SettingsBaseView*> allPanels(const SnapshotSettingsViewController& panes)
{
    std::vector<SettingsBaseView*> panels;
    // A view of another type becomes a null entry instead of being skipped, so callers can detect
    // it.
    for (const SettingsPaneData& pane : panes.snapshotSettingsPaneInfos) panels.push_back(qobject_cast<SettingsBaseView*>(pane.view));
    return panels;
}

// The keys of those panels in the controller's own table of panes (section x 10000 + pane).
std::vector<std::int64_t> tableKeys(const SnapshotSettingsViewController& panes, const std::vector<std::string>& classes)
{
    // The result follows the order of the given classes, not of the table, so comparing it with
    // the shown keys checks the order too. The "::" before the name prevents a match with a longer
    // class name that merely ends the same way. A class missing from the table adds no key, and
    // the comparison then fails.
    std::vector<std::int64_t> keys;
    for (const std::string& name : classes)
        for (const SettingsPaneData& pane : panes.snapshotSettingsPaneInfos)
            if (QString::fromLatin1(pane.view->metaObject()->className()).endsWith("::" + QString::fromStdString(name)))
                keys.push_back(pane.id());
    return keys;
}

// Records every widget shown as a window of its own while it is installed.
class WindowShowRecorder : public QObject {
public:
    // A filter on the application sees the events of the widgets before they do, whoever created
    // them. It needs an existing QApplication.
    WindowShowRecorder() { qApp->installEventFilter(this); }
    ~WindowShowRecorder() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Child widgets get show events too; isWindow keeps only those shown as top-level windows.
        // The accessible name helps to tell which row a stray label came from.
        if (event->type() == QEvent::Show)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
                shown << QString::fromLatin1(widget->metaObject()->className()) + " \"" + widget->accessibleName() + "\"";
        // The event is only observed and goes on to its widget.
        return false;
    }
};

// Making the panes puts nothing on the screen: no part of a panel, such as a row's label, is shown
// as a window of its own on the way into the hidden sidebar (each would be a window made and torn
// down on the display at every start with the sidebar open).
TEST(SnapshotSettingsViewControllerTest, MakingThePanesShowsNoWindow)
{
    // Installed before the controller is made, so windows shown during construction are caught as
    // well.
    WindowShowRecorder recorder;
    SnapshotSettingsViewController panes;
    SettingsObject settings;
    panes.setSettingsObject(&settings);
    panes.loadViewIfNeeded();
    panes.reloadPanes();
    QCoreApplication::processEvents();
    // Without any panels the check below would pass without proving anything.
    EXPECT_FALSE(allPanels(panes).empty());
    // The message gives the full count but names at most the first five.
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.size() << ": " << recorder.shown.mid(0, 5).join(", ").toStdString();
}

// Goes through eight switches, from a movie and from a text document to each of four content
// types, the starting type included. Comparing the whole list catches a pane left over from the
// earlier content as well as one that is missing or out of place.
TEST(SnapshotSettingsViewControllerTest, EachContentShowsItsOwnPanesInOrder)
{
    using Panels = std::vector<std::string>;
    // Text shows 8 panes, image 7 and video 10; together they name 12 different classes, the size
    // of the controller's table.
    const struct {
        ContentType type;
        Panels shown;
    } cases[] = {
        {ContentType::none, {}},
        {ContentType::text,
         {"GlobalSettingsView", "ImageSettingsView", "TextSettingsView", "WindowSettingsView", "LogoSettings",
          "BackgroundSettingsView", "AnnotationsSettingsView", "OptionsSettingsView"}},
        {ContentType::image,
         {"GlobalSettingsView", "ImageSettingsView", "LogoSettings", "BackgroundSettingsView", "OverlaySettingsView",
          "AnnotationsSettingsView", "OptionsSettingsView"}},
        {ContentType::video,
         {"GlobalSettingsView", "ImageSettingsView", "MovieSettingsView", "VideoCommentSettings",
          "SubtitlesSettingsView", "LogoSettings", "BackgroundSettingsView", "OverlaySettingsView",
          "AnnotationsSettingsView", "OptionsSettingsView"}},
    };
    SnapshotSettingsViewController panes;
    SettingsObject settings;
    panes.setSettingsObject(&settings);
    panes.loadViewIfNeeded();
    panes.reloadPanes();
    EXPECT_TRUE(shownPanels(panes).empty()) << "no document";
    // From a movie to each of the others and back: panes go and come as the content asks.
    for (ContentType from : {ContentType::video, ContentType::text}) {
        for (const auto& [type, shown] : cases) {
            SCOPED_TRACE(std::string(rawValue(from)) + " then " + std::string(rawValue(type)));
            const auto before = testing::makeDocument(from);
            settings.document = before;
            // The starting content is really laid out first, so the second reload has panes to
            // take away as well as to add.
            panes.reloadPanes();
            const auto document = testing::makeDocument(type);
            settings.document = document;
            panes.reloadPanes();
            EXPECT_EQ(shownPanels(panes), shown);
            EXPECT_EQ(panes.settingsCollectionView()->shownKeys(), tableKeys(panes, shown));
        }
    }
}

TEST(SnapshotSettingsViewControllerTest, EveryPanelIsHandedTheSettingsOnceItExists)
{
    SnapshotSettingsViewController panes;
    SettingsObject first;
    panes.setSettingsObject(&first);
    // The panel object exists already, but it receives the settings only when the view is loaded.
    EXPECT_EQ(panes.backgroundSettingsView->settingsObject, nullptr) << "nothing is bound before the panes exist";
    EXPECT_TRUE(panes.snapshotSettingsPaneInfos.empty());

    panes.loadViewIfNeeded();
    ASSERT_EQ(panes.snapshotSettingsPaneInfos.size(), 12u);
    for (SettingsBaseView* panel : allPanels(panes)) {
        // Stops at a pane whose view is not a settings panel, before the next line dereferences
        // it.
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->settingsObject, &first) << panel->metaObject()->className();
    }

    const auto text = testing::makeDocument(ContentType::text);
    first.document = text;
    // With a text document 8 of the 12 panels are shown, so the loop below also covers 4 that are
    // out of sight.
    panes.reloadPanes();
    SettingsObject second;
    panes.setSettingsObject(&second);
    for (SettingsBaseView* panel : allPanels(panes))
        EXPECT_EQ(panel->settingsObject, &second) << panel->metaObject()->className() << ", shown or not";
}

// Two documents in packages: after A then B, the sidebar edits B alone, and A's files stay as they were.
TEST(SnapshotSettingsViewControllerTest, AfterASwitchTheSidebarEditsTheShownDocumentOnly)
{
    QTemporaryDir folder;
    // Makes an image document, writes it to a package in the temporary folder and then ties it to
    // that path, so later saves have a place to go.
    const auto packageOf = [&](const char* name) {
        auto document = testing::makeDocument(ContentType::image);
        const std::filesystem::path package = std::filesystem::path(folder.path().toStdString()) / name;
        EXPECT_TRUE(document->save(package));
        document->setDocumentUrl(package);
        return document;
    };
    const auto a = packageOf("a.corvaneSnapshot");
    const auto b = packageOf("b.corvaneSnapshot");
    const auto filesOf = [&](const char* name) {
        std::map<QString, QByteArray> files;
        // Maps each file's path to its full content, hidden files and subfolders included, so an
        // added, removed or rewritten file makes two readings differ.
        for (QDirIterator entry(folder.filePath(name), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); entry.hasNext();) {
            QFile file(entry.next());
            if (file.open(QIODevice::ReadOnly)) files[file.fileName()] = file.readAll();
        }
        return files;
    };

    RightSettingsViewController sidebar;
    MainViewController view;
    // Both controllers must share the same settings controller before it is connected, or edits in
    // the sidebar would not reach the shown document.
    view.snapshotSettingsViewController = sidebar.snapshotSettingsViewController();
    view.connectSnapshotSettingsViewController();
    sidebar.show();
    view.showDocument(a, false);
    view.showDocument(b, true);
    // Switching documents may start a save in the background. Waiting here puts its result into
    // the first reading of A's files, so it is not mistaken for an effect of the edit.
    CorvaneDocument::waitForSaves();
    const auto aBefore = filesOf("a.corvaneSnapshot");
    const std::string aSettings = a->snapshotSettings().propertyList().value_or("");

    auto* image = qobject_cast<ImageSettingsView*>(sidebar.snapshotSettingsViewController()->imageSettingsPane->view);
    ASSERT_TRUE(image);
    testing::userSlide(*image->paddingSliderView->slider, 120);
    // The slider's value arrives in B's stored padding, within a small tolerance for the slider's
    // resolution.
    EXPECT_NEAR(b->snapshotSettings().snapshotAttributes->imageAttributes.padding.top, 120, 0.05);
    // The one slide makes one undo step in B, and A's undo stack stays empty.
    EXPECT_EQ(b->undoManager().count(), 1);
    // Compared inside EXPECT_TRUE, so a failure does not print two whole property lists.
    EXPECT_TRUE(a->snapshotSettings().propertyList().value_or("") == aSettings) << "A keeps its look";
    EXPECT_EQ(a->undoManager().count(), 0);
    view.saveDocumentInBackground();
    // The save runs in the background, so A's files are read again only after it has finished.
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(filesOf("a.corvaneSnapshot"), aBefore);
}

} // namespace
} // namespace corvane
