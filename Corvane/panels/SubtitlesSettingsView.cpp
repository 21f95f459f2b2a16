/*
 * Builds the subtitles panel and binds its controls to the subtitle keys of the settings object.
 * setupViews makes the rows, bindSettings ties each control to its key, and the font button opens
 * a popover that edits the font keys of the same object. The colour and blur rows depend on the
 * stored background type: updateSettingsView shows at most one of them and runs again whenever
 * that type changes.
 */
#include "Corvane/panels/SubtitlesSettingsView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/panels/ValueTransformers.h"

#include <QIcon>
#include <QPixmap>

namespace corvane {
namespace {

// Turning each index into a Position relies on the enum's values running from 0 without gaps, in
// step with the table of texts.
std::vector<Position> allSubtitlesPositions()
{
    std::vector<Position> positions;
    for (std::size_t index = 0; index < EnumTexts<Position>::texts.size(); ++index)
        positions.push_back(static_cast<Position>(index));
    return positions;
}

} // namespace

SubtitlesSettingsView::BackgroundRows SubtitlesSettingsView::backgroundRows(const QString& backgroundType)
{
    // Any type other than these two, an empty one included, hides both rows.
    return {.color = backgroundType == QLatin1String("color"), .blur = backgroundType == QLatin1String("blur")};
}

std::map<FontKeyPathString, QString> SubtitlesSettingsView::fontKeyPaths()
{
    return {
        {FontKeyPathString::name, QStringLiteral("subtitlesFontName")},
        {FontKeyPathString::size, QStringLiteral("subtitlesAbsoluteFontSize")},
        {FontKeyPathString::color, QStringLiteral("subtitlesColor")},
    };
}

void SubtitlesSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    // make() names the title switch after the title once setupViews returns, so the text has to be
    // set by then.
    titleView->setText(QStringLiteral("Subtitles"));
    hasTitleSwitch = true;
    titleSwitch->show();

    fontSettingsView = makeRow<ButtonStackView>(localized("Font"));
    positionView = makeRow<PopUpStackView>(QStringLiteral("Position"));
    setPositionItems(*positionView->popUp, allSubtitlesPositions());
    paddingView = makeRow<SliderStackView>(QStringLiteral("Padding"));
    paddingView->configure(0, 0, 0.5);
    marginView = makeRow<SliderStackView>(QStringLiteral("Margin"));
    marginView->configure(0, 0, 0.5);
    backgroundTypeView = makeRow<PopUpStackView>(localized("Background"));
    setLocalizableEnumItems<SubtitlesAttributes::BackgroundType>(*backgroundTypeView->popUp);
    backgroundColorView = makeRow<ColorStackView>(localized("Color"));
    backgroundBlurView = makeRow<SliderStackView>(localized("Blur"));
    backgroundBlurView->configure(0, 0, 30);
    setupFontButton();

    // The rows appear in the panel in the order of this list.
    const QList<LabeledStackView*> rows{fontSettingsView,   positionView,        paddingView,       marginView,
                                       backgroundTypeView, backgroundColorView, backgroundBlurView};
    QList<QWidget*> labels;
    for (LabeledStackView* row : rows) {
        addArrangedSubview(row);
        labels.append(row->label);
    }
    alignTrailingAnchors(labels);
    updateSettingsView();
}

void SubtitlesSettingsView::setupFontButton()
{
    fontSettingsView->button->setIcon(settingsIcon());
    // The button refers to the panel without keeping it alive.
    fontSettingsView->buttonClickedHandler = [panel = QPointer<SubtitlesSettingsView>(this)](QObject* sender) {
        if (panel) panel->showFontSettings(sender);
    };
}

void SubtitlesSettingsView::showFontSettings(QObject* sender)
{
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) return;
    // Each click makes a new font panel, since the popover takes the panel with it when it closes.
    auto* font = SettingsBaseView::make<FontSettingsView>();
    // The keys go in before showPopover, because that call binds the panel and the keys have to be
    // known by then.
    font->keyPaths = fontKeyPaths();
    showPopover(anchor, font);
}

void SubtitlesSettingsView::bindSettings()
{
    if (!settingsObject) return;
    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*titleSwitch, QStringLiteral("value"), settings, QStringLiteral("hasSubstitles"));
    bindFollowingValue(*positionView->popUp, QStringLiteral("selectedValue"), settings,
                       QStringLiteral("subtitlesPosition"), PositionTransformer());
    bindFollowingValue(*paddingView->slider, QStringLiteral("value"), settings, QStringLiteral("subtitlesPadding"));
    bindFollowingValue(*marginView->slider, QStringLiteral("value"), settings, QStringLiteral("subtitlesMargin"));
    bindFollowingValue(*backgroundTypeView->popUp, QStringLiteral("selectedValue"), settings,
                       QStringLiteral("subtitlesBackgroundType"), SubtitlesBackgroundTypeTransformer());
    // The rows follow the stored type, whether the user chose it or the document changed it.
    backgroundTypeFollower_ = connect(&settings, &SettingsObject::subtitlesBackgroundTypeChanged, this,
                                      &SubtitlesSettingsView::updateSettingsView);
    bindFollowingValue(*backgroundColorView->colorWell, QStringLiteral("value"), settings,
                       QStringLiteral("subtitlesBackgroundColor"));
    bindFollowingValue(*backgroundBlurView->slider, QStringLiteral("value"), settings,
                       QStringLiteral("subtitlesBackgroundBlur"));
    // The signal connected above reports later changes only, so the rows are set once here from
    // the type already stored.
    updateSettingsView();
}

void SubtitlesSettingsView::unbindSettings()
{
    // This connection is separate from the value bindings and has to be cut by itself. Left in
    // place, the old settings object would go on driving the rows, and binding again to the same
    // object would run the update twice per change. Before the first binding it is empty, and
    // disconnecting it does nothing.
    disconnect(backgroundTypeFollower_);
    unbindValue(*titleSwitch, QStringLiteral("value"));
    // Together with the title switch these are the controls bound in bindSettings; one added there
    // has to be added here too, or it would stay tied to the old object.
    unbindAll({positionView->popUp, paddingView->slider, marginView->slider, backgroundTypeView->popUp,
               backgroundColorView->colorWell, backgroundBlurView->slider});
}

void SubtitlesSettingsView::updateSettingsView()
{
    // While setupViews runs under make() no object is assigned yet, so both rows stay as they were
    // made until bindSettings calls this again. When the object is taken away, they keep their
    // last state.
    if (!settingsObject) return;
    const BackgroundRows shown = backgroundRows(settingsObject->subtitlesBackgroundType());
    backgroundColorView->setHidden(!shown.color);
    backgroundBlurView->setHidden(!shown.blur);
    // Showing or hiding a row changes the panel's height, so the panel is laid out again.
    relayout();
}

} // namespace corvane
