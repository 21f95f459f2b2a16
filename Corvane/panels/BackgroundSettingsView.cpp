/*
 * Builds the rows for the canvas behind a snapshot and ties each to a setting. Setup makes the
 * rows, fills their pop-ups and adds them; binding then watches the two kind settings and connects
 * the controls. A change of either kind, from wherever it comes, runs updateSettingsView, which
 * works out the rows to show through the static visibleRows. Corner radius and border are edited
 * in a popover that writes to the same settings object under its own keys. Views must be set up
 * before binding, since binding reaches into every row.
 */
#include "Corvane/panels/BackgroundSettingsView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/panels/BorderSettingsView.h"
#include "Corvane/panels/ValueTransformers.h"
#include "Corvane/services/AppFolders.h"
#include "CorvaneCore/imaging/LoadableFilter.h"

#include <QDesktopServices>
#include <QUrl>

namespace corvane {
namespace {

using BackgroundType = BackgroundAttributes::BackgroundType;
using DynamicType = DynamicAttributes::DynamicType;

// Binding and unbinding both name the control's property through these two constants; an unbind
// under another name would miss the binding it is meant to end.
const QString backgroundValueBinding = QStringLiteral("value");
const QString backgroundSelectedValueBinding = QStringLiteral("selectedValue");

// Compares with an enum's stored text. The view's length is passed on because a string_view need
// not end in a null character. The match is exact, so an unknown text is simply not this kind,
// whereas backgroundKind turns one into a colour.
bool namesKind(const QString& stored, auto kind)
{
    const std::string_view raw = toText(kind);
    return stored == QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace

BackgroundAttributes::BackgroundType BackgroundSettingsView::backgroundKind(const QString& backgroundType)
{
    return fromText<BackgroundType>(backgroundType.toStdString()).value_or(BackgroundType::color);
}

BackgroundSettingsView::VisibleRows BackgroundSettingsView::visibleRows(const QString& backgroundType,
                                                                         const QString& dynamicType,
                                                                         bool documentHoldsVideo)
{
    // Everything follows from the kind, so at most one of the colour, image, gradient and dynamic
    // rows shows. For example, a dynamic background of the custom type in a video document gives
    // dynamic and name true and time false; the same settings with a still picture give time true
    // as well. With a gradient, the dynamic type is ignored even if it still says custom.
    const BackgroundType kind = backgroundKind(backgroundType);
    const bool dynamic = kind == BackgroundType::dynamic;
    return {
        .color = kind == BackgroundType::color,
        .image = kind == BackgroundType::image,
        .gradient = kind == BackgroundType::gradient,
        .dynamic = dynamic,
        .time = dynamic && !documentHoldsVideo,
        .name = dynamic && namesKind(dynamicType, DynamicType::custom),
    };
}

QStringList BackgroundSettingsView::kernelNames()
{
    QStringList names;
    // The registry stays in this local for the whole loop. Without one the list is empty, and the
    // Name pop-up gets no items.
    if (const auto registry = LoadableFilter::loadableKernels())
        for (const std::string& name : registry->kernelNames()) names.append(QString::fromStdString(name));
    return names;
}

void BackgroundSettingsView::openKernelsFolder()
{
    // A folder that cannot be had is logged where it is looked up.
    if (const auto folder = AppFolders::kernelsDirectoryUrl())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder->string())));
}

void BackgroundSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(localized("Background"));
    hasTitleSwitch = true;
    titleSwitch->show();
    // The rows come first because setupMenus fills pop-ups that setupRows creates.
    setupRows();
    setupMenus();

    addArrangedSubview(borderSettingsStackView);
    addArrangedSubview(typePopUp);
    addArrangedSubview(dynamicTypPopUp);
    addArrangedSubview(colorStackView);
    addArrangedSubview(imageStackView);
    addArrangedSubview(gradientEditor);
    addArrangedSubview(customDymanicTypePopUp);
    addArrangedSubview(dymanicTimeSliderStackView);
    addArrangedSubview(alphaSliderStackView);
    // The image row, whose label is empty, and the gradient editor, which is no labelled row, are
    // left out of the alignment.
    alignTrailingAnchors({borderSettingsStackView->label, typePopUp->label, dynamicTypPopUp->label,
                          colorStackView->label, dymanicTimeSliderStackView->label, customDymanicTypePopUp->label,
                          alphaSliderStackView->label});
    // The chosen kind is never cut short.
    typePopUp->popUp->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

void BackgroundSettingsView::setupRows()
{
    borderSettingsStackView = makeRow<ButtonStackView>(localized("Borders"));
    // Needs the Borders row of the line above, whose button it sets up.
    configureBorderButton();
    typePopUp = makeRow<PopUpStackView>(localized("Type"));
    colorStackView = makeRow<ColorStackView>(localized("Color"));
    imageStackView = makeRow<ImageStackView>(QString());
    // Made directly, not through makeRow, as it carries no label; setupViews adds it beside the
    // rows.
    gradientEditor = new GradientEditorView;
    alphaSliderStackView = makeRow<SliderStackView>(localized("Aplha"));
    alphaSliderStackView->configure(1, 0, 1);
    dynamicTypPopUp = makeRow<PopUpStackView>(localized("Dynamic"));
    dymanicTimeSliderStackView = makeRow<SliderStackView>(localized("Time"));
    // The time runs from 0 to 60, the opacity above from 0 to 1.
    dymanicTimeSliderStackView->configure(0, 0, 60);
    customDymanicTypePopUp = makeRow<PopUpStackView>(localized("Name"));
    // The folder function is static, so the handler captures nothing and does not depend on the
    // panel's life.
    addFolderButton(*customDymanicTypePopUp, [] { openKernelsFolder(); });

    // Pictures are dropped or pasted in; the well reads local files only and refuses non-pictures.
    imageStackView->imageView->setEditable(true);
    imageStackView->imageView->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    gradientEditor->setSmallControl(false);
    gradientEditor->setContinuous(true);
    gradientEditor->setAccessibleName(tr("Gradient"));
}

void BackgroundSettingsView::setupMenus()
{
    setLocalizableEnumItems<BackgroundType>(*typePopUp->popUp);
    setLocalizableEnumItems<DynamicType>(*dynamicTypPopUp->popUp);
    PopUpButton& names = *customDymanicTypePopUp->popUp;
    names.clear();
    // The kernel name is both title and value, so it is stored as it stands, without the
    // transformers the two enum pop-ups are bound with. The list is read once, during setup.
    for (const QString& name : kernelNames()) names.addItem(name, name);
}

// Called during setup through the virtual table, so a subclass can put its own image and handler
// on the button.
void BackgroundSettingsView::configureBorderButton()
{
    borderSettingsStackView->button->setIcon(
        settingsIcon());
    // The handler holds the panel weakly: a click that arrives after the panel is gone finds a
    // null pointer and does nothing.
    borderSettingsStackView->buttonClickedHandler = [panel = QPointer<BackgroundSettingsView>(this)](QObject* sender) {
        if (panel) panel->showBorderSettings(sender);
    };
}

void BackgroundSettingsView::showBorderSettings(QObject* sender)
{
    auto* anchor = qobject_cast<QWidget*>(sender);
    // A sender that is null or no widget gives the popover nothing to stand on, so none is made.
    if (!anchor) return;
    auto* border = SettingsBaseView::make<BorderSettingsView>();
    // Set before showPopover, because the border panel goes through this map when it is bound;
    // with an empty map its three controls would stay unbound.
    border->keyPaths = {
        {BorderKeyPathString::cornerRadius, QStringLiteral("backgroundCornerRadius")},
        {BorderKeyPathString::width, QStringLiteral("backgroundBorderWidth")},
        {BorderKeyPathString::color, QStringLiteral("backgroundBorderColor")},
    };
    showPopover(anchor, border);
}

void BackgroundSettingsView::bindSettings()
{
    // The old watches go before the check for settings, so binding again never leaves two
    // refreshes per change, and binding without settings leaves none at all.
    disconnect(observer);
    disconnect(dynamicTypeObserver);
    if (!settingsObject) return;
    observeKinds();

    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*titleSwitch, backgroundValueBinding, settings, QStringLiteral("drawBackground"));
    bindFollowingValue(*typePopUp->popUp, backgroundSelectedValueBinding, settings, QStringLiteral("backgroundType"),
                       BackgroundTypeTransformer());
    bindFollowingValue(*colorStackView->colorWell, backgroundValueBinding, settings, QStringLiteral("backgroundColor"));
    bindFollowingValue(*imageStackView->imageView, backgroundValueBinding, settings, QStringLiteral("backgroundImage"));
    bindFollowingValue(*gradientEditor, GradientEditorView::gradientValuesBinding, settings,
                       QStringLiteral("backgroundGradientSettings"));
    bindFollowingValue(*dynamicTypPopUp->popUp, backgroundSelectedValueBinding, settings,
                       QStringLiteral("dynamicBackgroundType"), DynamicTypeTransformer());
    bindFollowingValue(*customDymanicTypePopUp->popUp, backgroundSelectedValueBinding, settings,
                       QStringLiteral("customDynamicBackgroundName"));
    bindFollowingValue(*dymanicTimeSliderStackView->slider, backgroundValueBinding, settings,
                       QStringLiteral("dynamicBackgroundTime"));
    bindFollowingValue(*alphaSliderStackView->slider, backgroundValueBinding, settings,
                       QStringLiteral("backgroundAlpha"));
    // Sets the rows for the kinds already stored, as the watches report later changes only. It
    // also takes the colour well's binding off again if the kind is not a colour.
    updateSettingsView();
}

// The panel is held weakly through the connections' context: a change after it is gone reaches nothing.
void BackgroundSettingsView::observeKinds()
{
    observer = connect(settingsObject, &SettingsObject::backgroundTypeChanged, this, [this] { updateSettingsView(); });
    dynamicTypeObserver =
        connect(settingsObject, &SettingsObject::dynamicBackgroundTypeChanged, this, [this] { updateSettingsView(); });
}

void BackgroundSettingsView::unbindSettings()
{
    disconnect(observer);
    disconnect(dynamicTypeObserver);
    // Emptied handles make the disconnects at the start of the next bindSettings harmless.
    observer = {};
    dynamicTypeObserver = {};
    unbindValue(*titleSwitch, backgroundValueBinding);
    unbindValue(*typePopUp->popUp, backgroundSelectedValueBinding);
    // The well may already be unbound here: updateSettingsView leaves it so for every kind but a
    // colour.
    unbindValue(*colorStackView->colorWell, backgroundValueBinding);
    unbindValue(*imageStackView->imageView, backgroundValueBinding);
    unbindValue(*gradientEditor, GradientEditorView::gradientValuesBinding);
    unbindValue(*alphaSliderStackView->slider, backgroundValueBinding);
    unbindValue(*dymanicTimeSliderStackView->slider, backgroundValueBinding);
    unbindValue(*dynamicTypPopUp->popUp, backgroundSelectedValueBinding);
    unbindValue(*customDymanicTypePopUp->popUp, backgroundSelectedValueBinding);
}

bool BackgroundSettingsView::documentHoldsVideo() const
{
    // Needs settingsObject, which its one caller, updateSettingsView, has checked. The document is
    // held weakly; once it is gone the answer is false, and a dynamic background then shows its
    // time row.
    const std::shared_ptr<CorvaneDocument> document = settingsObject->document.lock();
    return document && document->contentData().contentType == ContentType::video;
}

void BackgroundSettingsView::updateSettingsView()
{
    // Both kinds are read afresh from the settings on each run, so it does not matter which of the
    // two signals led here.
    if (!settingsObject) return;
    const QString backgroundType = settingsObject->backgroundType();
    const VisibleRows rows = visibleRows(backgroundType, settingsObject->dynamicBackgroundType(), documentHoldsVideo());
    colorStackView->setVisible(rows.color);
    imageStackView->setVisible(rows.image);
    gradientEditor->setVisible(rows.gradient);
    dynamicTypPopUp->setVisible(rows.dynamic);
    dymanicTimeSliderStackView->setVisible(rows.time);
    customDymanicTypePopUp->setVisible(rows.name);

    // The colour well edits the background colour only while the kind is a colour.
    unbindValue(*colorStackView->colorWell, backgroundValueBinding);
    // Going from colour to gradient leaves the well unbound while hidden; going back to colour
    // runs this again and binds it to the stored colour.
    if (rows.color)
        bindFollowingValue(*colorStackView->colorWell, backgroundValueBinding, *settingsObject,
                           QStringLiteral("backgroundColor"));
    // Comes last, so that the layout is worked out from the final set of visible rows.
    relayout();
}

} // namespace corvane
