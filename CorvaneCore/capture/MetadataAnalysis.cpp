#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/capture/SpecialKeySymbols.h"

#include <algorithm>

namespace corvane {
namespace {

// How long a shown key press stays before and after the first frame without it.
const RationalTime hotKeyLead = RationalTime::fromSeconds(1, 600);
const RationalTime hotKeySpan = RationalTime::fromSeconds(2, 600);

template <class Ranged>
std::optional<Ranged> firstContaining(const std::vector<Ranged>& ranges, const RationalTime& time)
{
    const auto found = std::ranges::find_if(ranges, [&](const Ranged& ranged) { return ranged.range.contains(time); });
    if (found == ranges.end()) return std::nullopt;
    return *found;
}

} // namespace

RationalTime Metadata::relativeTime(const InputEntry& entry) const
{
    return entry.time.cmTime() - entries_.front().time.cmTime();
}

TimeRange Metadata::timeRange() const
{
    if (entries_.empty()) return TimeRange::zero();
    return TimeRange::fromStartEnd(RationalTime::zero(), relativeTime(entries_.back()));
}

void Metadata::buildMousePath()
{
    if (entries_.empty()) return;
    computeClickRanges();
    QPainterPath path;
    path.moveTo(entries_.front().mouseLocation.x, entries_.front().mouseLocation.y);
    for (auto entry = std::next(entries_.begin()); entry != entries_.end(); ++entry)
        path.lineTo(entry->mouseLocation.x, entry->mouseLocation.y);
    mousePath_ = std::move(path);
}

// Each run of entries with the same buttons down becomes one range, from the first entry of the
// run to its last. A release closes the run even when the press was seen in one entry only, so
// that a quick click is neither lost nor merged with the next press. Such a click has no length
// of its own: it lasts as long as the cursor's click animation, cut short where the next press
// begins, so that a quick click shows, and so do both clicks of a fast double click.
void Metadata::computeClickRanges()
{
    const std::size_t firstOfThisPass = clickRanges_.size();
    std::int64_t current = 0;
    TimeRange range = TimeRange::zero();
    const auto close = [&] {
        if (range.duration == RationalTime::zero()) range.duration = clickAnimationDuration;
        clickRanges_.push_back({current, range});
    };
    for (const InputEntry& entry : entries_) {
        const std::int64_t state = entry.mouseButtonState;
        const RationalTime time = relativeTime(entry);
        if (state != 0 && state == current) {
            range.duration = time - range.start;
        } else if (state != 0) {
            if (current != 0) close();
            if (clickRanges_.size() > firstOfThisPass) {
                TimeRange& previous = clickRanges_.back().range;
                if (previous.end() > time) previous.duration = time - previous.start;
            }
            current = state;
            range = {time, RationalTime::zero()};
        } else if (current != 0) {
            close();
            current = 0;
            range = TimeRange::zero();
        }
    }
}

std::optional<ClickRange> Metadata::clickRange(const RationalTime& time) const
{
    return firstContaining(clickRanges_, time);
}

// A key press is shown from 1 s before to 1 s after the first later entry without a key; entries
// carrying a key while one is pending belong to that press.
void Metadata::computeHotKeyRanges()
{
    if (entries_.empty() || !hotKeyRanges_.empty()) return;
    std::optional<HotKey> pending;
    for (const InputEntry& entry : entries_) {
        if (entry.keyCode != 0) {
            if (!pending) pending = HotKey{entry.modifiers, entry.keyCode, entry.key};
            continue;
        }
        if (!pending) continue;
        if (shouldShowHotKey(pending->modifiers, pending->keyCode)) {
            const RationalTime end = relativeTime(entry) + hotKeyLead;
            hotKeyRanges_.push_back({*pending, TimeRange::fromStartEnd(end - hotKeySpan, end)});
        }
        pending.reset();
    }
}

bool Metadata::shouldShowHotKey(Modifiers modifiers, std::uint16_t keyCode) const
{
    if (isFunctionKeyCode(keyCode) && hotkeysOptions_.contains(HotKeysOptions::functionKeys) && modifiers.isEmpty())
        return true;
    return !(modifiers - Modifiers::shift).isEmpty();
}

std::optional<HotKeyRange> Metadata::hotKeyRange(const RationalTime& time) const
{
    return firstContaining(hotKeyRanges_, time);
}

std::optional<InputInfos> Metadata::inputInfos(const RationalTime& time) const
{
    if (entries_.empty()) return std::nullopt;
    const InputEntry* previous = nullptr;
    const InputEntry* next = nullptr;
    for (const InputEntry& entry : entries_) {
        if (relativeTime(entry) >= time) {
            if (!previous) return std::nullopt;
            next = &entry;
            break;
        }
        previous = &entry;
    }
    if (!next) next = previous;

    InputInfos infos;
    infos.time = time;
    infos.mouseLocation = previous->mouseLocation;
    // Entries that share a time give the earlier entry's location: there is nothing to
    // interpolate over.
    const double span = (next->time.cmTime() - previous->time.cmTime()).seconds();
    if (previous->mouseLocation != next->mouseLocation && span > 0) {
        const double fraction = (time - relativeTime(*previous)).seconds() / span;
        infos.mouseLocation = {previous->mouseLocation.x + fraction * (next->mouseLocation.x - previous->mouseLocation.x),
                               previous->mouseLocation.y + fraction * (next->mouseLocation.y - previous->mouseLocation.y)};
    }
    infos.mouseButtonState = previous->mouseButtonState;
    infos.modifiers = previous->modifiers;
    infos.key = previous->key;
    cursorImage(*previous, infos);
    return infos;
}

void Metadata::cursorImage(const InputEntry& entry, InputInfos& infos) const
{
    std::lock_guard lock(lock_);
    const auto found = cursors_.find(entry.cursorString);
    if (found == cursors_.end() || found->second.images.empty() || !found->second.images.back().hasPicture()) return;
    infos.cursorImage = *found->second.images.back().picture;
    infos.cursorHotSpot = found->second.hotSpot;
    infos.cursorSize = entry.cursorSize;
}

std::vector<MousePosition> Metadata::mousePositions(const TimeRange& range) const
{
    std::vector<MousePosition> positions;
    for (const InputEntry& entry : entries_) {
        const RationalTime time = relativeTime(entry);
        if (range.contains(time)) positions.push_back({time, entry.mouseLocation});
    }
    return positions;
}

} // namespace corvane
