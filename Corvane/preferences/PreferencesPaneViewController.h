#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFormLayout;
class QPushButton;
class QVBoxLayout;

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

    // Room between a pane's controls and the window's edges, and between two rows.
    static constexpr int paneMargin = 20;
    static constexpr int rowSpacing = 12;
    // Room between a push button's title and its frame, on either side.
    static constexpr int buttonHorizontalPadding = 14;
    static constexpr int buttonVerticalPadding = 6;

protected:
    // A pane's rows, one under the other, with the margins and spacing above.
    static QVBoxLayout* makePaneLayout(QWidget& view);
    static QFormLayout* makePaneFormLayout(QWidget& view);
    // A push button whose title keeps its distance from the frame.
    static QPushButton* makePaneButton(const QString& title, QWidget& view);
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
