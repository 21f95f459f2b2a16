#pragma once

#include "Corvane/panels/SettingsCollectionViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class BackgroundSettingsView;
class CorvaneDocument;
class GradientEditorView;
class OptionsSettingsView;
class SettingsObject;

// The settings sidebar's panes: every panel is made once, the panes that fit the shown document's
// content are put in the collection, and every panel edits the current settings object.
class SnapshotSettingsViewController : public SettingsCollectionViewController {
    Q_OBJECT

public:
    explicit SnapshotSettingsViewController(QWidget* parent = nullptr);
    ~SnapshotSettingsViewController() override;

    OptionsSettingsView* const optionsSettingsView;
    BackgroundSettingsView* const backgroundSettingsView;

    std::optional<SettingsPaneData> globalSettingsPane, optionsSettingsPane, textSettingsPane, imageSettingsPane,
        movieSettingsPane, backgroundSettingsPane, windowSettingsPane, logoSettingsPane, videoCommentSettingsPane,
        overlaySettingsPane, videoSubtitlesSettingsPane, annotationsSettingsPane;
    std::vector<SettingsPaneData> snapshotSettingsPaneInfos;

    SettingsObject* settingsObject() const { return settingsObject_; }
    // Once the panes exist, every one of them is unbound, given the object and bound again.
    void setSettingsObject(SettingsObject* object);

    // Shows the panes of the settings object's document, by its content type.
    virtual void reloadPanes();

    // The Options panel's "Save settings" button.
    void setButtonClickHandler(std::function<void()> handler);
    // The background panel's gradient editor.
    GradientEditorView* gradientEditor() const;

protected:
    void createPanes() override;

private:
    void handOverSettingsObject();
    void unbindAllPanes();

    QPointer<SettingsObject> settingsObject_;
    std::weak_ptr<CorvaneDocument> shownDocument_;
    bool reloadPending_ = false;
};

} // namespace corvane
