#include "Corvane/preferences/PreferencesPaneViewController.h"

#include "Corvane/controls/ImageLookup.h"

#include <QApplication>
#include <QPixmap>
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

QIcon PreferencesPaneViewController::paneIcon(const QString& name) const
{
    const QImage found = image(name, QSizeF(32, 32), true);
    return found.isNull() ? PreferencesPaneViewController::paneImage() : QIcon(QPixmap::fromImage(found));
}

QWidget* PreferencesPaneViewController::view()
{
    if (!view_) {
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
