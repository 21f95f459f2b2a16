#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace corvane {

// One pane of the preferences window: its toolbar item's identifier, image and title, and its
// view, made the first time it is asked for and kept from then on.
class PreferencesPaneViewController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~PreferencesPaneViewController() override;

    virtual QString paneIdentifier() const { return QStringLiteral("General"); }
    virtual QIcon paneImage() const;
    virtual QString paneTitle() const { return QStringLiteral("General"); }

    QWidget* view();
    bool isViewLoaded() const { return !view_.isNull(); }

protected:
    // The named image of the application, tinted for the window; the default image when missing.
    QIcon paneIcon(const QString& name) const;
    // The pane's controls; called once.
    virtual QWidget* loadView();
    // Runs once the view exists.
    virtual void viewDidLoad() {}

private:
    // The window may hold the view while it shows it; whoever goes last deletes it.
    QPointer<QWidget> view_;
};

} // namespace corvane
