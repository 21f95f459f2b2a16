#pragma once

#include "Corvane/controls/ColoredView.h"
// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "platform/media/RationalTime.h"
#endif

#include <QPointer>

#include <optional>

namespace corvane {

class ParameterizableViewController;
class SettingsObject;
class WFAVPlayer;

// What a row tells the timeline controller. The base has nothing to say; the rows that hold
// segments refine it with their selection reports.
class MovieTrackViewDelegate {
public:
    virtual ~MovieTrackViewDelegate() = default;
};

// One row of the timeline: a coloured strip that knows the player, the document's settings and
// the parameter overlay, and converts between movie times and positions across its width.
class MovieTrackView : public ColoredView {
    Q_OBJECT

public:
    explicit MovieTrackView(QWidget* parent = nullptr);

    MovieTrackViewDelegate* delegate = nullptr;

    SettingsObject* settingsObject() const { return settingsObject_; }
    virtual void setSettingsObject(SettingsObject* object) { settingsObject_ = object; }
    WFAVPlayer* player() const;
    virtual void setPlayer(WFAVPlayer* player);
    ParameterizableViewController* parametizableViewController() const { return parametizableViewController_; }
    virtual void setParametizableViewController(ParameterizableViewController* controller)
    {
        parametizableViewController_ = controller;
    }
    // The time scale of every time the row computes from a position.
    std::int32_t timescale() const { return 600; }

    // The row's preferred height; none takes the container's default.
    virtual std::optional<double> trackHeight() const { return std::nullopt; }
    // The width that spans the whole movie.
    virtual double trackWidth() const { return width(); }
    // 0 without a player or while the item's duration is not known.
    double xPosition(RationalTime time) const;
    // Zero without a player or while the item's duration is not known.
    RationalTime time(double x) const;
    // Called by the rows that hold segments after their segments change.
    virtual void segmentsDidChange() {}

protected:
    // The item's duration; indefinite without a player.
    RationalTime duration() const;
    // Fills the row with its background colour.
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsObject* settingsObject_ = nullptr;
    QPointer<WFAVPlayer> player_;
    ParameterizableViewController* parametizableViewController_ = nullptr;
};

// The colour of a ColoredView as Qt paints it.
QColor qColor(const RgbaColor& color);

} // namespace corvane
