/*
 * Supplies the defaults of a preferences pane: a warning icon, and an empty widget created when
 * the view is first asked for.
 */
#include "Corvane/shell/PreferencesPaneViewController.h"

#include <QApplication>
#include <QStyle>

namespace corvane {

PreferencesPaneViewController::~PreferencesPaneViewController()
{
    delete view_.data();
}

QIcon PreferencesPaneViewController::paneImage() const
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QWidget* PreferencesPaneViewController::view()
{
    if (!view_) {
        view_ = loadView();
        // Runs after view_ is set, so an override may call view() without loading again.
        viewDidLoad();
    }
    return view_;
}

QWidget* PreferencesPaneViewController::loadView()
{
    return new QWidget;
}

} // namespace corvane
