/*
 * Makes the settings panels once and decides which of them the sidebar shows for the current
 * document. createPanes builds the panels and their pane records and gives them the settings
 * object; setSettingsObject repeats that hand-over for a new object. reloadPanes reads the
 * document's content type and fills the collection in one batch. Both can be called before the
 * view is loaded: the object is kept, the reload is remembered, and createPanes catches up on
 * them.
 */
#include "Corvane/panels/SnapshotSettingsViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/panels/AnnotationsSettingsView.h"
#include "Corvane/panels/BackgroundSettingsView.h"
#include "Corvane/panels/GlobalSettingsView.h"
#include "Corvane/panels/ImageSettingsView.h"
#include "Corvane/panels/LogoSettings.h"
#include "Corvane/panels/MovieSettingsView.h"
#include "Corvane/panels/OptionsSettingsView.h"
#include "Corvane/panels/OverlaySettingsView.h"
#include "Corvane/panels/SubtitlesSettingsView.h"
#include "Corvane/panels/TextSettingsView.h"
#include "Corvane/panels/VideoCommentSettings.h"
#include "Corvane/panels/WindowSettingsView.h"
#include "Corvane/settings/SettingsObject.h"

namespace corvane {
namespace {

SettingsPaneData pane(std::int64_t section, std::int64_t number, QWidget* view)
{
    return {SectionPaneIndexIdentifier{section}, SettingPaneIndexIdentifier{number}, view};
}

// Gives nothing when there is no settings object or its document no longer exists; reloadPanes
// then shows no panes, as it does for the type none.
std::optional<ContentType> contentTypeOf(const SettingsObject* settings)
{
    if (!settings) return std::nullopt;
    const std::shared_ptr<CorvaneDocument> document = settings->document.lock();
    if (!document) return std::nullopt;
    return document->contentData().contentType;
}

} // namespace

// These two panels are made here and not in createPanes because setButtonClickHandler and
// gradientEditor use them, possibly before the view is loaded.
SnapshotSettingsViewController::SnapshotSettingsViewController(QWidget* parent)
    : SettingsCollectionViewController(parent),
      optionsSettingsView(SettingsBaseView::make<OptionsSettingsView>()),
      backgroundSettingsView(SettingsBaseView::make<BackgroundSettingsView>())
{
    setObjectName(QStringLiteral("SnapshotSettingsViewController"));
    // Until the collection hosts them, the two early panels are this view's hidden children.
    optionsSettingsView->setParent(this);
    optionsSettingsView->hide();
    backgroundSettingsView->setParent(this);
    backgroundSettingsView->hide();
}

// The panels are child widgets, destroyed by the QWidget base after this body has run, so they are
// unbound while they and the pane list still exist. Before createPanes the list is empty, and no
// panel has been handed an object by this class.
SnapshotSettingsViewController::~SnapshotSettingsViewController()
{
    unbindAllPanes();
}

void SnapshotSettingsViewController::createPanes()
{
    // Section and number fix the place in the sidebar: text becomes 100001, movie 100003, and
    // options, at 10000000, comes last.
    globalSettingsPane = pane(0, 0, SettingsBaseView::make<GlobalSettingsView>());
    imageSettingsPane = pane(0, 2, SettingsBaseView::make<ImageSettingsView>());
    textSettingsPane = pane(10, 1, SettingsBaseView::make<TextSettingsView>());
    movieSettingsPane = pane(10, 3, SettingsBaseView::make<MovieSettingsView>());
    windowSettingsPane = pane(20, 4, SettingsBaseView::make<WindowSettingsView>());
    videoCommentSettingsPane = pane(30, 0, SettingsBaseView::make<VideoCommentSettings>());
    videoSubtitlesSettingsPane = pane(30, 1, SettingsBaseView::make<SubtitlesSettingsView>());
    logoSettingsPane = pane(40, 0, SettingsBaseView::make<LogoSettings>());
    backgroundSettingsPane = pane(50, 0, backgroundSettingsView);
    overlaySettingsPane = pane(70, 0, SettingsBaseView::make<OverlaySettingsView>());
    annotationsSettingsPane = pane(80, 0, SettingsBaseView::make<AnnotationsSettingsView>());
    optionsSettingsPane = pane(1000, 0, optionsSettingsView);
    // Panes the collection does not show stay this view's hidden children, so that they go with it.
    for (const std::optional<SettingsPaneData>* made : {&globalSettingsPane, &imageSettingsPane, &textSettingsPane,
                                                        &movieSettingsPane, &windowSettingsPane, &videoCommentSettingsPane,
                                                        &videoSubtitlesSettingsPane, &logoSettingsPane, &overlaySettingsPane,
                                                        &annotationsSettingsPane}) {
        (*made)->view->setParent(this);
        (*made)->view->hide();
    }
    // This is the list that binding and unbinding go through, so it has to be filled before the
    // hand-over below, and a panel missing from it would not get the settings object. Its order
    // has no effect on the sidebar, which sorts by id.
    snapshotSettingsPaneInfos = {*globalSettingsPane,  *imageSettingsPane,        *textSettingsPane,
                                 *movieSettingsPane,   *backgroundSettingsPane,   *windowSettingsPane,
                                 *logoSettingsPane,    *videoCommentSettingsPane, *overlaySettingsPane,
                                 *videoSubtitlesSettingsPane, *annotationsSettingsPane, *optionsSettingsPane};
    handOverSettingsObject();
    // Runs a reload that was asked for before loading. The collection exists by now, so
    // reloadPanes does not put it off again, and the exchange clears the request so that it runs
    // once.
    if (std::exchange(reloadPending_, false)) reloadPanes();
}

// Rebinds the panels but leaves the choice of shown panes alone; reloadPanes has to follow for the
// panes to fit another document's content type.
void SnapshotSettingsViewController::setSettingsObject(SettingsObject* object)
{
    settingsObject_ = object;
    if (isViewLoaded()) handOverSettingsObject();
}

void SnapshotSettingsViewController::handOverSettingsObject()
{
    // Held weakly, so that reloadPanes can notice a replaced document without this view keeping
    // the old one alive.
    shownDocument_ = settingsObject_ ? settingsObject_->document : std::weak_ptr<CorvaneDocument>();
    for (const SettingsPaneData& info : snapshotSettingsPaneInfos)
        if (auto* panel = qobject_cast<SettingsBaseView*>(info.view.data())) panel->setSettings(settingsObject_);
}

void SnapshotSettingsViewController::unbindAllPanes()
{
    for (const SettingsPaneData& info : snapshotSettingsPaneInfos)
        if (auto* panel = qobject_cast<SettingsBaseView*>(info.view.data())) panel->unbindSettings();
}

void SnapshotSettingsViewController::reloadPanes()
{
    if (!isViewLoaded()) {
        reloadPending_ = true;
        return;
    }
    // Another document in the same settings object: the panels bind again, so that what follows
    // the document (the background's time row) is found anew.
    if (settingsObject_ && settingsObject_->document.lock() != shownDocument_.lock()) handOverSettingsObject();
    SettingsCollectionView& collection = *settingsCollectionView();
    // Clearing and the several additions below would each lay the column out again; held back,
    // they end in one layout and one snapshotApplied signal.
    collection.delayedApply = true;
    collection.removeAllPanes();
    const std::optional<ContentType> type = contentTypeOf(settingsObject_);
    if (type && *type != ContentType::none) {
        // A video ends up with 0, 2, 100003, 300000, 300001, 400000, 500000, 700000, 800000 and
        // 10000000, in that order, although the calls add them in another.
        collection.addPanes({*globalSettingsPane, *imageSettingsPane, *logoSettingsPane, *backgroundSettingsPane,
                             *optionsSettingsPane});
        if (*type == ContentType::text) collection.addPanes({*textSettingsPane, *windowSettingsPane});
        if (*type == ContentType::video)
            collection.addPanes({*movieSettingsPane, *videoCommentSettingsPane, *videoSubtitlesSettingsPane});
        if (*type == ContentType::image || *type == ContentType::video) collection.addPanes({*overlaySettingsPane});
        collection.addPanes({*annotationsSettingsPane});
    }
    collection.delayedApply = false;
    collection.applySnapshot();
}

void SnapshotSettingsViewController::setButtonClickHandler(std::function<void()> handler)
{
    // The wrapper is installed even for an empty handler, so the test is made at each click;
    // calling an empty std::function would throw.
    optionsSettingsView->buttonClickHandler = [handler = std::move(handler)](OptionsSettingsView&) {
        if (handler) handler();
    };
}

GradientEditorView* SnapshotSettingsViewController::gradientEditor() const
{
    return backgroundSettingsView->gradientEditor;
}

} // namespace corvane
