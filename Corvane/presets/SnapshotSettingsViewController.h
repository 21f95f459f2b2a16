#pragma once

// A stand-in for the settings sidebar until the presets and panels are built: it keeps what the
// editor hands it.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {

class GradientEditorView;
class SettingsObject;

class SnapshotSettingsViewController : public QWidget {
public:
    explicit SnapshotSettingsViewController(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SnapshotSettingsViewController"));
    }
    // Rebuilds the settings panes for the current document's content type.
    virtual void reloadPanes() {}
    // The settings the panes bind to; the panes shown are bound again to a new one.
    SettingsObject* settingsObject() const { return settingsObject_; }
    virtual void setSettingsObject(SettingsObject* object) { settingsObject_ = object; }
    // The Options panel's "Save settings" button.
    void setButtonClickHandler(std::function<void()> handler) { buttonClickHandler_ = std::move(handler); }
    const std::function<void()>& buttonClickHandler() const { return buttonClickHandler_; }
    // The background panel's gradient editor; none while that panel is not built.
    virtual GradientEditorView* gradientEditor() const { return nullptr; }

private:
    SettingsObject* settingsObject_ = nullptr;
    std::function<void()> buttonClickHandler_;
};

} // namespace corvane
