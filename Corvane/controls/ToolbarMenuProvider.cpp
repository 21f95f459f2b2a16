#include "Corvane/controls/ToolbarMenuProvider.h"

#include "Corvane/services/ActionTarget.h"

#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace corvane {
namespace {

constexpr const char* toolbarMenuActionProperty = "action";

// Draws the images of a menu's items at one size of its own; the style's small icon size would
// shrink the 40-point line widths to a sliver and the swatches below their drawn size. Titles
// can be left out of the drawing, not out of the items.
class ImageSizedMenuStyle : public QProxyStyle {
public:
    ImageSizedMenuStyle(QSize imageSize, bool showsTitles) : imageSize_(imageSize), showsTitles_(showsTitles) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->icon.isNull())
            return QProxyStyle::drawControl(element, option, painter, widget);
        const QStyleOptionMenuItem shown = withoutImage(*item);
        QProxyStyle::drawControl(element, &shown, painter, widget);

        const QRect column = visualRect(item->direction, item->rect,
                                        QRect(item->rect.topLeft(), QSize(shown.maxIconWidth, item->rect.height())));
        QRect target(QPoint(), imageSize_);
        target.moveCenter(column.center());
        // Selected rows keep the images as drawn: a swatch tinted by the highlight would show
        // another colour than the one it stands for.
        const QIcon::Mode mode = item->state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
        item->icon.paint(painter, target, Qt::AlignCenter, mode);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || item->icon.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QStyleOptionMenuItem shown = withoutImage(*item);
        QSize contents = size;
        if (!showsTitles_) contents.setWidth(0);
        QSize result = QProxyStyle::sizeFromContents(type, &shown, contents, widget);
        result.setHeight(std::max(result.height(), imageSize_.height() + 2 * verticalMargin));
        return result;
    }

private:
    static constexpr int horizontalMargin = 6;
    static constexpr int verticalMargin = 2;

    QStyleOptionMenuItem withoutImage(const QStyleOptionMenuItem& item) const
    {
        QStyleOptionMenuItem shown(item);
        shown.icon = QIcon();
        shown.maxIconWidth = std::max(item.maxIconWidth, imageSize_.width() + 2 * horizontalMargin);
        if (!showsTitles_) shown.text.clear();
        return shown;
    }

    QSize imageSize_;
    bool showsTitles_;
};

} // namespace

ToolbarMenuProvider::ToolbarMenuProvider() : toolbarMenu_(std::make_unique<QMenu>()) {}

ToolbarMenuProvider::~ToolbarMenuProvider() = default;

QString ToolbarMenuProvider::actionOf(const QAction* item)
{
    return item ? item->property(toolbarMenuActionProperty).toString() : QString();
}

void ToolbarMenuProvider::setActionOf(QAction& item, const QString& action)
{
    item.setProperty(toolbarMenuActionProperty, action);
}

void ToolbarMenuProvider::sendAction(const QString& action, QObject* sender) const
{
    if (auto* target = dynamic_cast<ActionTarget*>(mainViewController.data())) target->sendAction(action, sender);
}

void ToolbarMenuProvider::drawImagesAtSize(QSize imageSize, bool showsTitles)
{
    // A child of the menu: the menu still has its style while it is being destroyed.
    auto* style = new ImageSizedMenuStyle(imageSize, showsTitles);
    style->setParent(toolbarMenu_.get());
    toolbarMenu_->setStyle(style);
}

void ItemShowingToolbarMenuProvider::showOnToolbarItem(const QAction* item) const
{
    if (toolbarItem && item) toolbarItem->setIcon(item->icon());
}

} // namespace corvane
