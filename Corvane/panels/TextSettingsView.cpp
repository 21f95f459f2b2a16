/*
 * Builds the panel's five rows and ties them to the text keys of the settings object. Binding runs
 * in two layers: each pop-up first gets its names from a shared list, then its choice from the
 * settings. While bound, a change in a name list refills the pop-up and selects the stored name
 * again. setupViews has to come first, because binding and unbinding use the row pointers it fills
 * in.
 */
#include "Corvane/panels/TextSettingsView.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/settings/AppData.h"

namespace corvane {
namespace {

const QString textSelectedObjectBinding = QStringLiteral("selectedObject");
const QString textValueBinding = QStringLiteral("value");

// Refills the pop-up with the names, then shows the bound choice among the new items.
void refillPopUp(PopUpButton& popUp, const QStringListModel& names)
{
    // Without emptying first, each refill would append the whole list again below the old names.
    popUp.clear();
    for (const QString& name : names.stringList()) popUp.addItem(name);
    // The first refill in bindContent can run before a choice is bound, and then the bind that
    // follows shows it. Later refills read the choice from the settings object, not from the
    // pop-up, whose items have just been replaced.
    if (const auto binding = infoForBinding(popUp, textSelectedObjectBinding); binding && binding->observedObject)
        popUp.selectValue(valueForKeyPath(*binding->observedObject, binding->keyPath));
}

} // namespace

void TextSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Text options"));

    fontNamePopUpView = makeRow<PopUpStackView>(QStringLiteral("Font:"));
    // The default code font and fonts of documents made elsewhere need not be installed here.
    fontNamePopUpView->popUp->setShowsUnlistedValue(true);
    fontSizeSliderView = makeRow<SliderStackView>(QStringLiteral("Font size:"));
    fontSizeSliderView->configure(8, 5, 60);
    paddingSliderView = makeRow<SliderStackView>(QStringLiteral("Padding:"));
    paddingSliderView->configure(0, 0, 100);
    themePopUpView = makeRow<PopUpStackView>(QStringLiteral("Theme:"));
    languagePopUpView = makeRow<PopUpStackView>(QStringLiteral("Language:"));

    const QList<QWidget*> rows{fontNamePopUpView, fontSizeSliderView, paddingSliderView, themePopUpView,
                               languagePopUpView};
    for (QWidget* row : rows) addArrangedSubview(row);
    alignTrailingAnchors({fontNamePopUpView->label, fontSizeSliderView->label, paddingSliderView->label,
                          themePopUpView->label, languagePopUpView->label});
}

void TextSettingsView::bindSettings()
{
    if (!settingsObject) return;
    AppData& appData = AppData::shared();
    // The names go in before the choice is bound, so the stored name can find its item. The other
    // two pop-ups keep the same order.
    bindContent(*fontNamePopUpView->popUp, *appData.fontNamesArrayController());
    bindFollowingValue(*fontNamePopUpView->popUp, textSelectedObjectBinding, *settingsObject,
                       QStringLiteral("textFontName"));
    bindFollowingValue(*fontSizeSliderView->slider, textValueBinding, *settingsObject, QStringLiteral("textFontSize"));
    bindFollowingValue(*paddingSliderView->slider, textValueBinding, *settingsObject,
                       QStringLiteral("textContentPadding"));
    bindContent(*themePopUpView->popUp, *appData.themesArrayController());
    bindFollowingValue(*themePopUpView->popUp, textSelectedObjectBinding, *settingsObject,
                       QStringLiteral("textThemeName"));
    bindContent(*languagePopUpView->popUp, *appData.languagesArrayController());
    bindFollowingValue(*languagePopUpView->popUp, textSelectedObjectBinding, *settingsObject,
                       QStringLiteral("textLanguageName"));
}

void TextSettingsView::bindContent(PopUpButton& popUp, QStringListModel& names)
{
    refillPopUp(popUp, names);
    // Both references stay valid for as long as this can run: the pop-up is the connection's
    // context and the model its sender, and Qt drops the connection when either is destroyed.
    const auto refill = [&popUp, &names] { refillPopUp(popUp, names); };
    // A string list model reports each kind of change by its own signal: replacing the list resets
    // it, editing a name changes data, sorting changes the layout. Leaving one out would let the
    // pop-up show outdated names after that change.
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::modelReset, &popUp, refill));
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::rowsInserted, &popUp, refill));
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::rowsRemoved, &popUp, refill));
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::rowsMoved, &popUp, refill));
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::dataChanged, &popUp, refill));
    contentConnections_.push_back(connect(&names, &QAbstractItemModel::layoutChanged, &popUp, refill));
}

void TextSettingsView::unbindSettings()
{
    // One bindSettings call adds eighteen connections, six for each of three lists. Binding again
    // without cutting these would refill each pop-up twice for one change.
    for (const QMetaObject::Connection& connection : contentConnections_) disconnect(connection);
    contentConnections_.clear();
    for (PopUpStackView* row : {fontNamePopUpView, themePopUpView, languagePopUpView})
        unbindValue(*row->popUp, textSelectedObjectBinding);
    unbindValue(*fontSizeSliderView->slider, textValueBinding);
    unbindValue(*paddingSliderView->slider, textValueBinding);
}

} // namespace corvane
