/*
 * Keeps a row of effect segments in step with a list in the settings. Reading runs from
 * reloadSegments through the loader to showStoredEffect, where a kind found by name makes the
 * values. Writing starts in segmentsDidChange, which gathers currentEffects and stores them unless
 * avoidInformChanges is set. Entries without a segment are written back from loaded_ as they were.
 * The two row classes differ in their kinds, and the comment row also in the settings list it
 * uses.
 */
#include "Corvane/timeline/MovieTrackEffectView.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/services/Localized.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"
#include "Corvane/timeline/SegmentLoading.h"

#include <QMenu>

#include <algorithm>

namespace corvane {
namespace {

// Compares contents, not just pointers: two nulls are equal, a null and an object are not, and
// lists of different length differ.
bool sameEffects(const EffectSettingsList& left, const EffectSettingsList& right)
{
    return std::ranges::equal(left, right, [](const auto& a, const auto& b) { return a == b || (a && b && *a == *b); });
}

} // namespace

MovieTrackEffectView::MovieTrackEffectView(QWidget* parent) : MovieParametizableTrackView(parent)
{
    // The loader calls this with a position in loaded_, so that list must keep its size and order
    // while loading goes on. The result is null when the entry is null or its kind is unknown.
    const auto show = [this](std::size_t index) {
        const std::shared_ptr<EffectSettings>& stored = loaded_[qsizetype(index)];
        return stored ? showStoredEffect(*stored) : nullptr;
    };
    loading_ = new SegmentLoading(show, this);
    // Made segments are no change of the list: nothing is written.
    connect(loading_, &SegmentLoading::didShowMore, this, [this] { MovieParametizableTrackView::segmentsDidChange(); });
}

bool MovieTrackEffectView::isLoadingSegments() const { return loading_->isLoading(); }

void MovieTrackEffectView::setEffects(std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds)
{
    // Needed before a load: an effect whose name matches no kind here gets no segment.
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
    // Null in two cases: the title names no kind of this row, or the kind does not edit this
    // segment on the overlay.
    return kind ? kind->parameterizable(segment) : nullptr;
}

MovieTrackSegmentView* MovieTrackEffectView::makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values)
{
    const auto* effectValues = dynamic_cast<const MovieTrackSegmentEffectValues*>(values.get());
    if (!effectValues) return nullptr;
    const MovieTrackEffectProtocol* kind = effect(effectValues->effectName);
    MovieTrackSegmentView* view = kind ? kind->makeSegmentView(values) : nullptr;
    // Edits made on the overlay are reported to the segment's delegate; without this line they
    // would not reach the row.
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
    // An unchanged list is not written, so a mere refresh of the row leaves the settings alone.
    if (!settingsObject() || sameEffects(effects, storedEffects())) return;
    settingsObject()->setMovieEffects(effects);
}

void MovieTrackEffectView::reloadSegments()
{
    // Stays set for the whole rebuild: while segments are being removed and loaded the row does
    // not reflect the settings, and a write at that point could overwrite them with a partial
    // list.
    avoidInformChanges = true;
    // Done before the removal, while the segment whose object the overlay holds still exists.
    stopParametizableEditing();
    removeAllSegments();
    loaded_ = storedEffects();
    // Nulls go before the count is taken, so that the loader's indices and loaded_ agree.
    loaded_.removeAll(nullptr);
    loading_->load(std::size_t(loaded_.size()));
    // With the flag still set this skips the write and runs just the base class's part.
    segmentsDidChange();
    avoidInformChanges = false;
}

MovieTrackSegmentView* MovieTrackEffectView::showStoredEffect(const EffectSettings& stored)
{
    const MovieTrackEffectProtocol* kind = effect(stored.effectName);
    std::shared_ptr<MovieTrackSegmentEffectValues> values = kind ? kind->makeValues() : nullptr;
    if (!values) return nullptr;
    // The fresh values hold the kind's defaults; the stored settings are laid over them before the
    // segment is added.
    values->update(stored);
    return addSegmentView(values);
}

EffectSettingsList MovieTrackEffectView::currentEffects()
{
    const std::vector<SegmentLoading::Place> places = loading_->places(segments());
    EffectSettingsList effects;
    effects.reserve(qsizetype(places.size()));
    // A place with a segment gives that segment's present settings; one without gives its stored
    // entry, so effects not shown yet survive a write. Places (A, 0) and (none, 3) become A's
    // settings followed by loaded_[3].
    for (const auto& [segment, stored] : places)
        effects.push_back(segment ? segment->segmentValues()->effectSettings() : loaded_[qsizetype(stored)]);
    return effects;
}

void MovieTrackEffectView::segmentsDidChange()
{
    // Only the write depends on the flag; the base class is told of the change either way.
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
    // The menu is for empty parts of the row; a point on a segment gets none from here.
    if (segment(point)) return nullptr;
    auto menu = std::make_unique<QMenu>();
    menu->setAccessibleName(tr("Add effect"));
    applyControlSizeFont(*menu, ControlSize::regular);
    for (const auto& kind : effects_) {
        // These values serve only to read the minimum duration for the menu item. addEffect makes
        // new ones when the item is chosen.
        const std::shared_ptr<MovieTrackSegmentEffectValues> values = kind->makeValues();
        if (!values) continue;
        QAction* action = addSegmentItem(*menu, localized(kind->name()), values->minimumDuration, point);
        // The action carries the effect's name and the point where the menu was opened, so the
        // segment goes there and not to where the pointer is when the item is clicked.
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

// Overridden together with storedEffects: the comparison and the write must concern the same list,
// or a change could be taken for none and be lost.
void CommentTrackView::store(const EffectSettingsList& effects)
{
    if (!settingsObject() || sameEffects(effects, storedEffects())) return;
    settingsObject()->setVideoCommentEffetcs(effects);
}

} // namespace corvane
