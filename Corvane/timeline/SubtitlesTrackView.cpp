/*
 * Keeps a row of segments and the subtitle list in the settings in step, in both directions. A
 * reload takes the stored list into loaded_ and lets the loader turn its entries into segments; a
 * change on the row collects the list again and stores it if it differs. While loading runs, the
 * collected list mixes edited segments with entries of loaded_ that have no segment yet.
 */
#include "Corvane/timeline/SubtitlesTrackView.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/services/Localized.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/SegmentLoading.h"
#include "Corvane/timeline/SubtitleSegmentView.h"
#include "Corvane/timeline/SubtitleValues.h"

#include <QMenu>

namespace corvane {
namespace {

// A new subtitle's duration, also its shortest.
RationalTime subtitleDuration() { return RationalTime::fromSeconds(0.5, 600); }

} // namespace

SubtitlesTrackView::SubtitlesTrackView(QWidget* parent) : MovieTrackSegmentedView(parent)
{
    loading_ = new SegmentLoading([this](std::size_t index) { return showStoredSubtitle(index); }, this);
    // Made segments are no change of the list: nothing is written.
    connect(loading_, &SegmentLoading::didShowMore, this, [this] { MovieTrackSegmentedView::segmentsDidChange(); });
}

bool SubtitlesTrackView::isLoadingSegments() const { return loading_->isLoading(); }

void SubtitlesTrackView::reloadSegments()
{
    // While this is set, segmentsDidChange() skips its write, so a row still being rebuilt does
    // not overwrite the list it is built from.
    avoidInformChanges = true;
    removeAllSegments();
    loaded_ = settingsObject() ? settingsObject()->subtitles() : nullptr;
    // loaded_ has to be set before this call, because showStoredSubtitle() indexes it as soon as
    // the loader asks for a segment.
    loading_->load(loaded_ ? loaded_->subtitles.subtitles.size() : 0);
    segmentsDidChange();
    avoidInformChanges = false;
}

MovieTrackSegmentView* SubtitlesTrackView::showStoredSubtitle(std::size_t index)
{
    const Subtitle& subtitle = loaded_->subtitles.subtitles[index];
    auto values = std::make_shared<SubtitleValues>();
    values->startTime = subtitle.startTime;
    values->duration = subtitle.duration;
    values->text = subtitle.text;
    values->minimumDuration = subtitleDuration();
    return addSegmentView(values);
}

std::vector<Subtitle> SubtitlesTrackView::currentSubtitles()
{
    const std::vector<SegmentLoading::Place> places = loading_->places(segments());
    std::vector<Subtitle> subtitles;
    subtitles.reserve(places.size());
    for (const auto& [segment, stored] : places) {
        // No segment means the subtitle still waits for one. With 100 stored and 30 shown, the
        // other 70 are copied from loaded_, so an early edit does not drop them.
        if (!segment) {
            subtitles.push_back(loaded_->subtitles.subtitles[stored]);
        } else if (const auto* values = dynamic_cast<const SubtitleValues*>(segment->segmentValues().get())) {
            subtitles.push_back({values->startTime, values->duration, values->text});
        }
    }
    return subtitles;
}

MovieTrackSegmentView* SubtitlesTrackView::makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values)
{
    if (!std::dynamic_pointer_cast<SubtitleValues>(values)) return nullptr;
    auto* view = new SubtitleSegmentView;
    view->setSegmentValues(values);
    view->setDelegate(this);
    return view;
}

void SubtitlesTrackView::segmentsDidChange()
{
    if (!avoidInformChanges && settingsObject()) {
        Subtitles subtitles{QStringLiteral("default"), currentSubtitles()};
        // The language is only carried (a loaded list has none): the subtitles decide a change.
        const std::shared_ptr<SubtitlesObject>& stored = settingsObject()->subtitles();
        if (!stored || stored->subtitles.subtitles != subtitles.subtitles) {
            // A new object is stored and the old one left alone: loaded_ may share it, and waiting
            // subtitles are still looked up there by their index.
            auto object = std::make_shared<SubtitlesObject>();
            object->subtitles = std::move(subtitles);
            settingsObject()->setSubtitles(std::move(object));
        }
    }
    MovieTrackSegmentedView::segmentsDidChange();
}

SegmentRules::Room SubtitlesTrackView::spaceAround(const MovieTrackSegmentView& segment) const
{
    return roomToRowEnds(segment);
}

std::unique_ptr<QMenu> SubtitlesTrackView::menuForEvent(const QPoint& point)
{
    // A point on an existing segment gets no menu from the row.
    if (segment(point)) return nullptr;
    auto menu = std::make_unique<QMenu>();
    applyControlSizeFont(*menu, ControlSize::regular);
    QAction* action = addSegmentItem(*menu, localized("Add subtitle\u2026"), subtitleDuration(), point);
    // The point is captured by value, since the action fires after this method has returned.
    connect(action, &QAction::triggered, this, [this, point] { addSubtitle(QPointF(point)); });
    return menu;
}

void SubtitlesTrackView::addSubtitle(const QPointF& point)
{
    auto values = std::make_shared<SubtitleValues>();
    values->duration = subtitleDuration();
    // The starting length is also the minimum, so a new subtitle can be lengthened but not made
    // shorter than half a second.
    values->minimumDuration = values->duration;
    values->language = QStringLiteral("default");
    values->text = QStringLiteral("<Text>");
    addSegment(values, point);
}

} // namespace corvane
