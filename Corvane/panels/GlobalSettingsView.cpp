/*
 * Lists the titles of the size presets in a pop-up and stores the chosen one under "imageSize".
 * Binding connects to the shared preset model and fills the list; from then on each change of the
 * model fills it again, until unbinding cuts the connections.
 */
#include "Corvane/panels/GlobalSettingsView.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/LocalizableEnum.h"
#include "Corvane/settings/AppData.h"

namespace corvane {

void GlobalSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(localized("Image Size"));
    imageSizesPopUpView = makeRow<PopUpStackView>(QStringLiteral("Size:"));
    addArrangedSubview(imageSizesPopUpView);
}

void GlobalSettingsView::bindSettings()
{
    if (!settingsObject) return;
    QStandardItemModel* sizes = AppData::shared().imageSizesArrayController();
    // The pop-up's content follows the presets' list: any change of it lists them again.
    const auto reload = [this] { reloadImageSizes(); };
    // The handles are kept for unbindSettings. Assigning new ones does not cut the old
    // connections, so an unbind belongs between two binds.
    imageSizesConnections_ = {
        connect(sizes, &QAbstractItemModel::modelReset, this, reload),
        connect(sizes, &QAbstractItemModel::rowsInserted, this, reload),
        connect(sizes, &QAbstractItemModel::rowsRemoved, this, reload),
        connect(sizes, &QAbstractItemModel::rowsMoved, this, reload),
        connect(sizes, &QAbstractItemModel::dataChanged, this, reload),
    };
    // The signals tell of later changes only, so the first filling is done by hand.
    reloadImageSizes();
}

void GlobalSettingsView::unbindSettings()
{
    for (const QMetaObject::Connection& connection : imageSizesConnections_) disconnect(connection);
    imageSizesConnections_.clear();
    unbindValue(*imageSizesPopUpView->popUp, QStringLiteral("selectedValue"));
}

void GlobalSettingsView::reloadImageSizes()
{
    PopUpButton& popUp = *imageSizesPopUpView->popUp;
    const QStandardItemModel* sizes = AppData::shared().imageSizesArrayController();
    // The list is rebuilt whole: without clearing, a model of three presets would show six items
    // after its second load. Items get a title and no separate value.
    popUp.clear();
    for (int row = 0; row < sizes->rowCount(); ++row) popUp.addItem(sizes->item(row)->text());
    // Binding again shows the stored name among the new items.
    if (settingsObject)
        bindFollowingValue(popUp, QStringLiteral("selectedValue"), *settingsObject, QStringLiteral("imageSize"));
}

} // namespace corvane
