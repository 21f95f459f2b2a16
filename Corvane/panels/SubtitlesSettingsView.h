#pragma once

#include "Corvane/panels/FontSettingsView.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <map>

namespace corvane {

// The look shared by all subtitles of a movie: font (in a popover), position, padding, margin
// and background. Only the background rows of the chosen background type show.
class SubtitlesSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    // Which background rows show for a stored background type; an unknown type counts as "none".
    struct BackgroundRows {
        bool color = false;
        bool blur = false;
        bool operator==(const BackgroundRows&) const = default;
    };
    static BackgroundRows backgroundRows(const QString& backgroundType);

    // The keys the font popover edits.
    static std::map<FontKeyPathString, QString> fontKeyPaths();

    ButtonStackView* fontSettingsView = nullptr;
    PopUpStackView* positionView = nullptr;
    SliderStackView* paddingView = nullptr;
    SliderStackView* marginView = nullptr;
    PopUpStackView* backgroundTypeView = nullptr;
    ColorStackView* backgroundColorView = nullptr;
    SliderStackView* backgroundBlurView = nullptr;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;
    // Shows the background rows of the stored type and relayouts the sidebar.
    void updateSettingsView() override;

    void setupFontButton();
    // The Font row's click: the font popover beside the sender, when it is a widget.
    void showFontSettings(QObject* sender);

protected:
    friend class SettingsBaseView;
    SubtitlesSettingsView() = default;

private:
    QMetaObject::Connection backgroundTypeFollower_;
};

} // namespace corvane
