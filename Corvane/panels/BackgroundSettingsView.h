#pragma once

#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

namespace corvane {

// The canvas behind a snapshot: whether it is drawn (the title's switch), its kind (a colour, a
// gradient, a picture or an animated "dynamic" background), the value of that kind, its opacity,
// and in a popover its corner radius and border. Only the rows of the chosen kind show; they
// follow every change of the kind, whoever makes it (this panel, undo, a preset).
class BackgroundSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    // Which of the rows that depend on the kind show; the others always do.
    struct VisibleRows {
        bool color = false;
        bool image = false;
        bool gradient = false;
        bool dynamic = false;
        bool time = false;
        bool name = false;
        bool operator==(const VisibleRows&) const = default;
    };

    ButtonStackView* borderSettingsStackView = nullptr;
    PopUpStackView* typePopUp = nullptr;
    ColorStackView* colorStackView = nullptr;
    ImageStackView* imageStackView = nullptr;
    GradientEditorView* gradientEditor = nullptr;
    SliderStackView* alphaSliderStackView = nullptr;
    PopUpStackView* dynamicTypPopUp = nullptr;
    SliderStackView* dymanicTimeSliderStackView = nullptr;
    PopUpStackView* customDymanicTypePopUp = nullptr;
    // The watches of the two kinds while bound; each refreshes the rows.
    QMetaObject::Connection observer;
    QMetaObject::Connection dynamicTypeObserver;

    // The kind a stored text names; a text that names none counts as a colour.
    static BackgroundAttributes::BackgroundType backgroundKind(const QString& backgroundType);
    // A dynamic background's time runs with the document's own in a recording, so it has no row there.
    static VisibleRows visibleRows(const QString& backgroundType, const QString& dynamicType, bool documentHoldsVideo);
    // The names of the kernels loaded at run time; none before they are loaded.
    static QStringList kernelNames();
    // Shows the kernels folder in the file manager, where users add their own.
    static void openKernelsFolder();

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;
    void updateSettingsView() override;

    // Gives the Borders row its image and its popover.
    virtual void configureBorderButton();
    // The Borders button: the border popover on the sender, editing this panel's settings.
    void showBorderSettings(QObject* sender);

protected:
    friend class SettingsBaseView;
    BackgroundSettingsView() = default;

private:
    void setupRows();
    void setupMenus();
    void observeKinds();
    bool documentHoldsVideo() const;
};

} // namespace corvane
