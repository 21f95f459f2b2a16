/*
 * The fakes append short strings to one log owned by the fixture, so a test can check the order of
 * calls across tracks, panes and overlay. SetUp builds the editor first and then attaches the
 * fakes to it; show() puts a document in the editor and empties the log, leaving only what the
 * test itself causes. TearDown destroys the editor before it waits for saves.
 */
#pragma once

// Fakes of the editor's neighbours that log what the editor asks of them, and an editor showing a
// text document whose package lies in a temporary folder.

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/ParameterizableView.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "tests/support/PresentedErrors.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

using CallLog = std::vector<std::string>;

class LoggingTracks : public MovieTracksViewController {
public:
    explicit LoggingTracks(CallLog& log) : log_(log) {}
    void reloadTracks() override { log_.push_back("tracks"); }
    void deselectAllSegments() override { log_.push_back("deselectSegments"); }
    // The entry records the edit mode at the moment of the call, so a mode switched afterwards
    // still logs the old one.
    void updateMarkersVisibility() override { log_.push_back(editMode() ? "markers:edit" : "markers:play"); }

private:
    CallLog& log_;
};

class LoggingPanes : public SnapshotSettingsViewController {
public:
    explicit LoggingPanes(CallLog& log) : log_(log) {}
    void reloadPanes() override { log_.push_back("panes"); }

private:
    CallLog& log_;
};

class LoggingOverlayView : public ParameterizableView {
public:
    explicit LoggingOverlayView(CallLog& log) : log_(log) {}
    // Set by a test to make the editor see a selected entity; empty means none.
    std::optional<int> selected;
    // Geometry and redraw requests are left out of the log, so expected call lists need not
    // mention them.
    void setContentRects(const ParameterizableContentsRects&) override {}
    void setContentRect(const QRectF&) override {}
    void setNeedsDisplay() override {}
    std::map<int, QString> entityTypes() const override { return {}; }
    std::optional<int> selectedEntity() const override { return selected; }
    void clearCurrentAnchor() override { log_.push_back("clearAnchor"); }
    void dropAnnotationTool() override { log_.push_back("dropTool"); }

private:
    CallLog& log_;
};

class LoggingOverlay : public ParameterizableViewController {
public:
    LoggingOverlay(CallLog& log, ParameterizableView* view) : log_(log), view_(view) {}
    ParameterizableView* view() const override { return view_; }
    void reloadAnnotations(const AnnotationSettingsList& annotations) override
    {
        // An empty list gets its own entry, so removing the annotations can be told from loading
        // some.
        log_.push_back(annotations.empty() ? "annotations:none" : "annotations");
    }
    void reloadEffectValues() override { log_.push_back("effectValues"); }
    void clearEditedObject() override { log_.push_back("clearEdited"); }
    // Stays null even when the view's selected entity is set.
    std::shared_ptr<AnnotationSettings> selectedAnnotation() const override { return nullptr; }
    void setSelectedAnnotation(std::shared_ptr<AnnotationSettings>) override {}
    void syncSelection() override {}

private:
    CallLog& log_;
    // Not owned; the fixture holds the view and must keep it alive as long as this controller.
    ParameterizableView* view_;
};

// An editor with logging neighbours, showing a text document with a package of its own. Errors
// presented are recorded; the test's saves are waited for.
class LoopTest : public ::testing::Test {
public:
    QTemporaryDir temporary;
    // The fakes keep references to this log. It is declared before their owners, so it is
    // destroyed after them.
    CallLog log;
    testing::PresentedErrors presented;
    LoggingOverlayView* overlayView = nullptr;
    std::unique_ptr<MainViewController> editor;
    std::unique_ptr<LoggingTracks> tracks;
    std::unique_ptr<LoggingPanes> panes;

    void SetUp() override
    {
        editor = std::make_unique<MainViewController>(nullptr, services());
        auto view = std::make_unique<LoggingOverlayView>(log);
        // The raw pointer is taken before the move empties the local owner; tests use it to set
        // the selection.
        overlayView = view.get();
        overlayViewOwner = std::move(view);
        editor->setParametizableViewController(std::make_unique<LoggingOverlay>(log, overlayView));
        tracks = std::make_unique<LoggingTracks>(log);
        panes = std::make_unique<LoggingPanes>(log);
        // The fixture keeps ownership of tracks and panes; the editor is only given their raw
        // pointers.
        editor->movieTracksViewController = tracks.get();
        editor->snapshotSettingsViewController = panes.get();
    }

    void TearDown() override
    {
        // The editor goes first, while the fakes it was given still exist. Saves must end before
        // the fixture's temporary folder is removed, and the last step delivers events still
        // queued.
        editor.reset();
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
    }

    static MainViewServices services()
    {
        MainViewServices services;
        // Questions are answered yes and text input returns no value, so no test stops at a
        // dialog.
        services.confirm = [](const QString&) { return true; };
        services.runTextInput = [](const QString&) { return std::optional<QString>(); };
        services.runSelectionTip = [] {};
        services.showToast = [](const QString&, double) {};
        services.modifiers = [] { return Qt::KeyboardModifiers(); };
        services.now = [] { return QDateTime::currentDateTime(); };
        return services;
    }

    // For the name "a" this gives a.corvaneSnapshot inside the temporary folder.
    std::filesystem::path packageOf(const std::string& name) const
    {
        return std::filesystem::path(temporary.path().toStdString()) / (name + ".corvaneSnapshot");
    }

    // A text document written to its package, with the default look.
    // A code document, or a movie (without files) for what only movies do.
    std::shared_ptr<CorvaneDocument> makeDocument(const std::string& name, bool withPackage = true,
                                                  bool movie = false)
    {
        auto document = std::make_shared<CorvaneDocument>();
        if (movie) {
            (void)document->setContent(MovieContent());
        } else {
            (void)document->setContent(QStringLiteral("let x = 1"));
        }
        document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        // The default is true for movies too, so a movie without files needs withPackage passed as
        // false. Without a package the document gets no URL here.
        if (withPackage) {
            EXPECT_TRUE(document->save(packageOf(name)));
            document->setDocumentUrl(packageOf(name));
        }
        return document;
    }

    // Shows a document and forgets what showing it asked of the neighbours.
    std::shared_ptr<CorvaneDocument> show(const std::string& name, bool withPackage = true, bool movie = false)
    {
        auto document = makeDocument(name, withPackage, movie);
        editor->showDocument(document, false);
        // Calls made while showing are dropped; calls from events handled later still land in the
        // log.
        log.clear();
        return document;
    }

    // The shadow size the package's settings file holds.
    static double storedShadowSize(const std::filesystem::path& package)
    {
        auto settings = SnapshotSettings::read(package / "snapshotSettings.json");
        // -1 tells settings that could not be read from a stored size of 0.
        if (!settings) return -1;
        SettingsObject object;
        object.update(*settings);
        return object.imageShadowSize();
    }

private:
    // Declared after the editor, so member order alone would destroy the view first; the reset in
    // TearDown lets it outlive the overlay controller pointing to it.
    std::unique_ptr<LoggingOverlayView> overlayViewOwner;
};

} // namespace corvane::testing
