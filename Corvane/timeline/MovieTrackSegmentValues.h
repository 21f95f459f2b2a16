#pragma once

// The times of one segment of a timeline row, and what its kind adds to them. Values are shared
// between the segment view that shows them and whoever edits them (a drag, the overlay, a
// popover); every edit ends in the row writing a fresh list into the document's settings.

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/services/AppConfig.h"
#include "platform/media/RationalTime.h"
#endif

#include <QPointer>

#include <memory>

namespace corvane {

class EffectSettings;
class MovieTrackSegmentView;

class MovieTrackSegmentValues {
public:
    virtual ~MovieTrackSegmentValues() = default;

    // The view that shows these values; it owns them.
    QPointer<MovieTrackSegmentView> view;
    RationalTime startTime = AppConfig::zeroTime;
    RationalTime duration = AppConfig::zeroTime;
    // Never stored: it comes from the kind.
    RationalTime minimumDuration = AppConfig::zeroTime;

    // Reads a stored effect; only effect values read anything.
    virtual void update(const EffectSettings&) {}
    // A new entry for the settings: the times under the name "none".
    virtual std::shared_ptr<EffectSettings> effectSettings() const;
};

} // namespace corvane
