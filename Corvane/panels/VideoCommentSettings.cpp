/*
 * Builds the bubble's rows and binds them to the settings object, except for the border's width
 * and colour, which are edited in a popover opened from the Borders button. Both pop-ups are
 * filled with tagged items, and the tag of the chosen item is what gets stored. setupViews has to
 * run before binding or unbinding, since both use the row pointers it sets.
 */
#include "Corvane/panels/VideoCommentSettings.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/ValueBinding.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"

#include <QIcon>
#include <QPixmap>

namespace corvane {
namespace {

// Only these shapes are offered; a stored rectangle or custom shape shows no choice.
constexpr std::array offeredBorderTypes{VideoCommentAttributes::BorderType::circle,
                                        VideoCommentAttributes::BorderType::square};

// The length is passed along because a string_view need not end in a null character.
QString localizedText(std::string_view raw)
{
    return localized(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
}

} // namespace

std::map<BorderKeyPathString, QString> VideoCommentSettings::borderKeyPaths()
{
    // The corner radius has no key here, which matches the row that showBorderSettings hides.
    return {
        {BorderKeyPathString::width, QStringLiteral("videoCommentBorderWidth")},
        {BorderKeyPathString::color, QStringLiteral("videoCommentBorderColor")},
    };
}

void VideoCommentSettings::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Video Comment"));
    hasTitleSwitch = true;
    titleSwitch->show();

    paddingSliderView = makeRow<SliderStackView>(QStringLiteral("Padding:"));
    paddingSliderView->configure(0, 0, 200);
    sizeSliderView = makeRow<SliderStackView>(QStringLiteral("Size:"));
    sizeSliderView->configure(0, 150, 500);
    zoomSliderView = makeRow<SliderStackView>(QStringLiteral("Zoom:"));
    zoomSliderView->configure(0, 0.25, 2);
    positionPopUpView = makeRow<PopUpStackView>(QStringLiteral("Position"));
    borderTypePopUp = makeRow<PopUpStackView>(QStringLiteral("Type:"));
    borderSettingsStackView = makeRow<ButtonStackView>(QStringLiteral("Borders:"));
    // Needs the row made just above, because it dereferences that row's button.
    setupBordersButton();

    const QList<LabeledStackView*> rows{paddingSliderView, sizeSliderView,  zoomSliderView,
                                       positionPopUpView, borderTypePopUp, borderSettingsStackView};
    // The labels are collected from the same list that adds the rows, so a row put into the list
    // is both shown and aligned.
    QList<QWidget*> labels;
    for (LabeledStackView* row : rows) {
        addArrangedSubview(row);
        labels.append(row->label);
    }
    alignTrailingAnchors(labels);
}

void VideoCommentSettings::setupBordersButton()
{
    borderSettingsStackView->button->setIcon(
        settingsIcon());
    // The button refers to the panel without keeping it alive.
    borderSettingsStackView->buttonClickedHandler = [panel = QPointer<VideoCommentSettings>(this)](QObject* sender) {
        if (panel) panel->showBorderSettings(sender);
    };
}

void VideoCommentSettings::showBorderSettings(QObject* sender)
{
    // The cast gives null for a null sender as well as for an object that is no widget; either way
    // there is nothing to place the popover beside.
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) return;
    // The new panel must already have its rows when make returns, as the corner radius row is used
    // before the popover is shown.
    auto* borders = SettingsBaseView::make<BorderSettingsView>();
    borders->keyPaths = borderKeyPaths();
    // The bubble's border has no corner radius of its own.
    borders->cornerRadiusStackView->hide();
    showPopover(anchor, borders);
}

void VideoCommentSettings::bindSettings()
{
    PopUpButton& positions = *positionPopUpView->popUp;
    positions.clear();
    if (!settingsObject) return;
    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*titleSwitch, QStringLiteral("value"), settings, QStringLiteral("showVideoComment"));
    bindFollowingValue(*paddingSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("videoCommentPadding"));
    bindFollowingValue(*sizeSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("videoCommentSize"));
    bindFollowingValue(*zoomSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("videoCommentZoom"));

    // Tags count from 0 in the order of the enumeration's texts, so the first position stores 0
    // and the second 1. Reordering those texts would make stored numbers mean other positions.
    int tag = 0;
    for (std::string_view raw : EnumTexts<Position>::texts) positions.addItem(localizedText(raw), {}, tag++);
    bindFollowingValue(positions, QStringLiteral("selectedTag"), settings, QStringLiteral("videoCommentPosition"));

    PopUpButton& types = *borderTypePopUp->popUp;
    types.clear();
    // The tag here is the case's own number, not a running count: the list offers only some
    // shapes, and counting from 0 could store the number of a different one.
    for (VideoCommentAttributes::BorderType type : offeredBorderTypes)
        types.addItem(localizedText(toText(type)), {}, static_cast<int>(type));
    bindFollowingValue(types, QStringLiteral("selectedTag"), settings, QStringLiteral("videoCommentBorderType"));
}

void VideoCommentSettings::unbindSettings()
{
    unbindValue(*titleSwitch, QStringLiteral("value"));
    // The Borders row is absent because bindSettings ties nothing to its button.
    unbindAll({paddingSliderView->slider, sizeSliderView->slider, zoomSliderView->slider, positionPopUpView->popUp,
               borderTypePopUp->popUp});
}

} // namespace corvane
