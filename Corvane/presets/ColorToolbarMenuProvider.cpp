/*
 * Fills a toolbar menu with named colours and keeps one of them as the button's current colour.
 * setupMenu builds the items first, because the remembered name is then looked up among them. A
 * menu choice runs through selectColor, while a click on the button sends the action again for the
 * current item.
 */
#include "Corvane/presets/ColorToolbarMenuProvider.h"

#include "Corvane/controls/ColorSwatch.h"
#include "Corvane/services/Preference.h"
#include "Corvane/settings/ColorHelpers.h"

#include <QIcon>
#include <QPixmap>

namespace corvane {
namespace {

// Each mode has its own stored name, so choosing a stroke colour leaves the remembered fill colour
// alone.
const Preference<QString>& rememberedColorName(ColorToolbarMenuProvider::Mode mode)
{
    return mode == ColorToolbarMenuProvider::Mode::strockeColor ? Preferences::lastStrokeColorName()
                                                                : Preferences::lastFillColorName();
}

ColorSwatchStyle swatchStyle(ColorToolbarMenuProvider::Mode mode)
{
    return mode == ColorToolbarMenuProvider::Mode::strockeColor ? ColorSwatchStyle::stroke : ColorSwatchStyle::fill;
}

} // namespace

ColorToolbarMenuProvider::ColorToolbarMenuProvider(Mode colorMode, QString colorAction)
    : mode(colorMode), action(std::move(colorAction))
{
}

void ColorToolbarMenuProvider::setupMenu()
{
    buildMenu();
    lastSelectedMenuItem = lastColorItem();
    showOnToolbarItem(lastSelectedMenuItem);
    toolbarMenu()->setObjectName(QString::fromLatin1(menuIdentifier));
    drawImagesAtSize(colorSwatchSize);
}

void ColorToolbarMenuProvider::buildMenu()
{
    const CorvaneColorList colors = CorvaneColorList::makeDefault();
    for (const auto& [key, color] : colors.entries()) {
        // The key serves as both title and stored name; a title that differed from the key would
        // no longer match in lastColorItem.
        QAction* item = toolbarMenu()->addAction(QIcon(QPixmap::fromImage(colorSwatch(color, swatchStyle(mode)))), key);
        item->setData(QVariant::fromValue(color));
        setActionOf(*item, QStringLiteral("selectColor:"));
        connect(item, &QAction::triggered, this, [this, item] { selectColor(item); });
    }
}

QAction* ColorToolbarMenuProvider::lastColorItem() const
{
    const QString name = rememberedColorName(mode).value();
    const QList<QAction*> items = toolbarMenu()->actions();
    for (QAction* item : items)
        if (item->text() == name) return item;
    // Reached when no title equals the stored name; null only for an empty menu.
    return items.isEmpty() ? nullptr : items.first();
}

void ColorToolbarMenuProvider::selectColor(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    // With an empty action the choice is dropped altogether, neither shown nor remembered.
    if (!item || action.isEmpty()) return;
    lastSelectedMenuItem = item;
    showOnToolbarItem(item);
    rememberedColorName(mode).setValue(item->text());
    // Sent last, so a receiver that reads the current item or the stored name finds the new
    // choice.
    sendAction(action, item);
}

void ColorToolbarMenuProvider::primaryAction()
{
    if (!action.isEmpty() && lastSelectedMenuItem) sendAction(action, lastSelectedMenuItem);
}

} // namespace corvane
