/*
 * Supplies what the preference panes share: a view made on demand, layouts with common margins,
 * padded buttons and an icon with a fallback. view() runs loadView and then viewDidLoad, so the
 * latter can rely on the controls made by the former.
 */
#include "Corvane/preferences/PreferencesPaneViewController.h"

#include "Corvane/controls/ImageLookup.h"

#include <QApplication>
#include <QFormLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

PreferencesPaneViewController::~PreferencesPaneViewController()
{
    // Null when a window that had adopted the view deleted it first; the delete then does nothing.
    delete view_.data();
}

QIcon PreferencesPaneViewController::paneImage() const
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QIcon PreferencesPaneViewController::paneIcon(const QString& name) const
{
    const QImage found = image(name, QSizeF(32, 32), true);
    // The qualified call is needed: a virtual one would reach the override, which may call
    // paneIcon again and recurse without end.
    return found.isNull() ? PreferencesPaneViewController::paneImage() : QIcon(QPixmap::fromImage(found));
}

QVBoxLayout* PreferencesPaneViewController::makePaneLayout(QWidget& view)
{
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(paneMargin, paneMargin, paneMargin, paneMargin);
    layout->setSpacing(rowSpacing);
    return layout;
}

QFormLayout* PreferencesPaneViewController::makePaneFormLayout(QWidget& view)
{
    auto* layout = new QFormLayout(&view);
    layout->setContentsMargins(paneMargin, paneMargin, paneMargin, paneMargin);
    layout->setSpacing(rowSpacing);
    return layout;
}

// The style draws its frame close around the title: the button claims the room itself.
QPushButton* PreferencesPaneViewController::makePaneButton(const QString& title, QWidget& view)
{
    auto* button = new QPushButton(title, &view);
    const QFontMetrics metrics = button->fontMetrics();
    // A title 60 wide and 16 high asks for 60 + 28 = 88 by 16 + 12 = 28.
    const QSize padded(metrics.horizontalAdvance(title) + 2 * buttonHorizontalPadding,
                       metrics.height() + 2 * buttonVerticalPadding);
    button->setMinimumSize(padded.expandedTo(button->minimumSizeHint()));
    return button;
}

QWidget* PreferencesPaneViewController::view()
{
    if (!view_) {
        // Set before viewDidLoad runs, so a nested view() call there gets this view instead of
        // building another.
        view_ = loadView();
        viewDidLoad();
    }
    return view_;
}

QWidget* PreferencesPaneViewController::loadView()
{
    return new QWidget;
}

} // namespace corvane
