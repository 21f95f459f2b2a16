#pragma once

#include "Corvane/controls/ColoredView.h"

#include <QPointer>

class QHBoxLayout;
class QToolButton;

namespace corvane {

class Label;
class MovieTrackView;
class SettingsObject;
class TrackHeaderButton;

// The header at the left of a timeline row: the row's title at the top, its buttons at the
// bottom, in the row's colour. Each kind of row has its own subclass with its title and buttons.
class MovieTrackHeaderView : public ColoredView {
    Q_OBJECT

public:
    explicit MovieTrackHeaderView(QWidget* parent = nullptr);

    SettingsObject* settingsObject() const { return settingsObject_; }
    virtual void setSettingsObject(SettingsObject* object) { settingsObject_ = object; }
    QPointer<MovieTrackView> assosiatedTrackView;

    Label* label() const { return label_; }
    QToolButton* optionsButton() const { return optionsButton_; }
    QHBoxLayout* buttonsStackView() const { return buttonsStackView_; }
    // Empties the row at once; every header has one.
    TrackHeaderButton* clearButton() const { return clearButton_; }
    // Empties the row, without asking; nothing without a row of the header's kind.
    virtual void clearAll() {}

protected:
    // The title, and the clear-all button in the trailing area.
    void setupHeader(const QString& title);
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();

    SettingsObject* settingsObject_ = nullptr;
    Label* label_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QHBoxLayout* buttonsStackView_ = nullptr;
    TrackHeaderButton* clearButton_ = nullptr;
};

} // namespace corvane
