#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MovieTrackView.h"
#endif

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// One stored timed entry as a row shows it.
struct StoredSegment {
    RationalTime startTime;
    RationalTime duration;
    QString title;
};

// A row that shows the timed entries stored in the settings (effects, subtitles, annotations)
// at their times, read-only: it draws them and takes no edits. The editable rows take its place
// in the container when segment editing lands.
class StoredSegmentsTrackView : public MovieTrackView {
    Q_OBJECT

public:
    using Segments = std::function<std::vector<StoredSegment>(const SettingsObject&)>;

    StoredSegmentsTrackView(Segments segments, std::optional<double> height, QWidget* parent = nullptr);

    std::optional<double> trackHeight() const override { return height_; }
    // The entries as the settings hold them now; none without settings.
    std::vector<StoredSegment> segments() const;
    // Redraws from the settings.
    void reloadSegments() { update(); }
    // Where each entry is drawn.
    std::vector<QRectF> segmentFrames() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Segments segments_;
    std::optional<double> height_;
};

} // namespace corvane
