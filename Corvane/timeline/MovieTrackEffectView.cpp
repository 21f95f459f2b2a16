#include "Corvane/timeline/MovieTrackEffectView.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/services/Localized.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace corvane {
namespace {

// The segments a reload makes at once: a row of up to this many is whole when the reload returns.
constexpr std::size_t shownAtOnce = 2000;
// How long each later turn of the event loop makes segments; well under what the window may wait.
constexpr qint64 turnNanoseconds = 8'000'000;

bool sameEffects(const EffectSettingsList& left, const EffectSettingsList& right)
{
    return std::ranges::equal(left, right, [](const auto& a, const auto& b) { return a && b ? *a == *b : a == b; });
}

} // namespace

MovieTrackEffectView::MovieTrackEffectView(QWidget* parent) : MovieParametizableTrackView(parent)
{
    loadTimer_ = new QTimer(this);
    loadTimer_->setSingleShot(true);
    loadTimer_->setInterval(0);
    connect(loadTimer_, &QTimer::timeout, this, &MovieTrackEffectView::showMoreLoadingEntries);
}

void MovieTrackEffectView::setEffects(std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds)
{
    effects_ = std::move(kinds);
}

const MovieTrackEffectProtocol* MovieTrackEffectView::effect(const QString& name) const
{
    const auto found = std::ranges::find_if(effects_, [&](const auto& kind) { return kind->name() == name; });
    return found == effects_.end() ? nullptr : found->get();
}

std::shared_ptr<ParameterizableValueProtocol> MovieTrackEffectView::parameterizable(MovieTrackSegmentView* segment) const
{
    if (!segment) return nullptr;
    // An effect segment is titled with its kind's name.
    const MovieTrackEffectProtocol* kind = effect(segment->title());
    return kind ? kind->parameterizable(segment) : nullptr;
}

MovieTrackSegmentView* MovieTrackEffectView::makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values)
{
    const auto* effectValues = dynamic_cast<const MovieTrackSegmentEffectValues*>(values.get());
    if (!effectValues) return nullptr;
    const MovieTrackEffectProtocol* kind = effect(effectValues->effectName);
    MovieTrackSegmentView* view = kind ? kind->makeSegmentView(values) : nullptr;
    if (view) view->setDelegate(this);
    return view;
}

// ---------------------------------------------------------------- the settings

EffectSettingsList MovieTrackEffectView::storedEffects() const
{
    return settingsObject() ? settingsObject()->movieEffects() : EffectSettingsList();
}

void MovieTrackEffectView::store(const EffectSettingsList& effects)
{
    if (!settingsObject() || sameEffects(effects, storedEffects())) return;
    settingsObject()->setMovieEffects(effects);
}

void MovieTrackEffectView::reloadSegments()
{
    avoidInformChanges = true;
    loadTimer_->stop();
    stopParametizableEditing();
    removeAllSegments();
    loading_ = storedEffects();
    loaded_ = 0;
    slotCursor_ = 0;
    // Every entry is kept where it is until its segment is made; null entries are dropped.
    slots_.clear();
    slots_.reserve(std::size_t(loading_.size()));
    for (const std::shared_ptr<EffectSettings>& stored : loading_)
        if (stored) slots_.push_back(Slot{0, stored});
    showLoadingEntries(shownAtOnce, std::numeric_limits<qint64>::max());
    segmentsDidChange();
    avoidInformChanges = false;
}

void MovieTrackEffectView::showMoreLoadingEntries()
{
    // Made segments are no change of the list: nothing is written.
    showLoadingEntries(std::size_t(loading_.size()), turnNanoseconds);
    MovieParametizableTrackView::segmentsDidChange();
}

void MovieTrackEffectView::showLoadingEntries(std::size_t count, qint64 nanoseconds)
{
    QElapsedTimer turn;
    turn.start();
    const std::size_t end = std::min(std::size_t(loading_.size()), loaded_ + count);
    while (loaded_ < end) {
        // The clock is read every few segments only: each takes a microsecond or two.
        if (loaded_ % 64 == 0 && turn.nsecsElapsed() >= nanoseconds) break;
        const std::shared_ptr<EffectSettings>& stored = loading_[qsizetype(loaded_++)];
        MovieTrackSegmentView* view = stored ? showStoredEffect(*stored) : nullptr;
        if (!view) continue; // an entry the row cannot show stays where it is
        while (slotCursor_ < slots_.size() && slots_[slotCursor_].kept != stored) ++slotCursor_;
        if (slotCursor_ < slots_.size()) slots_[slotCursor_++] = Slot{view->id, nullptr};
    }
    if (isLoadingSegments()) {
        loadTimer_->start();
    } else {
        loading_.clear();
        loaded_ = 0;
    }
}

MovieTrackSegmentView* MovieTrackEffectView::showStoredEffect(const EffectSettings& stored)
{
    const MovieTrackEffectProtocol* kind = effect(stored.effectName);
    std::shared_ptr<MovieTrackSegmentEffectValues> values = kind ? kind->makeValues() : nullptr;
    if (!values) return nullptr;
    values->update(stored);
    return addSegmentView(values);
}

EffectSettingsList MovieTrackEffectView::currentEffects()
{
    // The stored order first, without the segments that went; new segments at the end.
    std::unordered_map<std::uint64_t, const MovieTrackSegmentView*> unplaced;
    unplaced.reserve(segments().size());
    for (const MovieTrackSegmentView* segment : segments()) unplaced.emplace(segment->id, segment);
    std::vector<Slot> next;
    EffectSettingsList effects;
    next.reserve(slots_.size() + segments().size());
    effects.reserve(next.capacity());
    for (const Slot& slot : slots_) {
        if (slot.kept) {
            next.push_back(slot);
            effects.push_back(slot.kept);
        } else if (const auto found = unplaced.find(slot.segmentId); found != unplaced.end()) {
            next.push_back(slot);
            effects.push_back(found->second->segmentValues()->effectSettings());
            unplaced.erase(found);
        }
    }
    for (const MovieTrackSegmentView* segment : segments()) {
        if (!unplaced.contains(segment->id)) continue;
        next.push_back({segment->id, nullptr});
        effects.push_back(segment->segmentValues()->effectSettings());
    }
    slots_ = std::move(next);
    // The entries still loading kept their order, but not their places.
    slotCursor_ = 0;
    return effects;
}

void MovieTrackEffectView::segmentsDidChange()
{
    if (!avoidInformChanges) store(currentEffects());
    MovieParametizableTrackView::segmentsDidChange();
}

// ---------------------------------------------------------------- adding

void MovieTrackEffectView::addEffect(const EffectItem& item)
{
    const MovieTrackEffectProtocol* kind = effect(item.effectName);
    if (!kind) return;
    if (std::shared_ptr<MovieTrackSegmentEffectValues> values = kind->makeValues()) addSegment(values, item.location);
}

std::unique_ptr<QMenu> MovieTrackEffectView::menuForEvent(const QPoint& point)
{
    if (segment(point)) return nullptr;
    auto menu = std::make_unique<QMenu>();
    menu->setAccessibleName(tr("Add effect"));
    applyControlSizeFont(*menu, ControlSize::regular);
    for (const auto& kind : effects_) {
        const std::shared_ptr<MovieTrackSegmentEffectValues> values = kind->makeValues();
        if (!values) continue;
        QAction* action = addSegmentItem(*menu, localized(kind->name()), values->minimumDuration, point);
        action->setData(QVariant::fromValue(EffectItem{kind->name(), QPointF(point)}));
        connect(action, &QAction::triggered, this, [this, action] {
            if (action->data().canConvert<EffectItem>()) addEffect(action->data().value<EffectItem>());
        });
    }
    return menu;
}

// ---------------------------------------------------------------- the two rows

EffectsTrackView::EffectsTrackView(QWidget* parent) : MovieTrackEffectView(parent) { setEffects(mainVideoEffectKinds()); }

CommentTrackView::CommentTrackView(QWidget* parent) : MovieTrackEffectView(parent) { setEffects(commentEffectKinds()); }

EffectSettingsList CommentTrackView::storedEffects() const
{
    return settingsObject() ? settingsObject()->videoCommentEffetcs() : EffectSettingsList();
}

void CommentTrackView::store(const EffectSettingsList& effects)
{
    if (!settingsObject() || sameEffects(effects, storedEffects())) return;
    settingsObject()->setVideoCommentEffetcs(effects);
}

} // namespace corvane
