/*
 * Turns one captured frame into one input entry: mouse place and buttons, cursor look, modifiers
 * and the key press found near the frame's time. The frame's own data is read first and the key
 * recorder last, so a recorded press overrides the modifiers the frame carried. Readers measure
 * time from the first entry and scan in stored order, so frames must be recorded in time order.
 */
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "CorvaneCore/capture/Metadata.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"

namespace corvane {
namespace {

// How long before a frame a key press still belongs to it.
constexpr RationalTime keyWindow{1, 4};

} // namespace

void Metadata::record(const SampleBuffer& buffer) { record(buffer, KeyDownEventsRecorder::shared()); }

void Metadata::record(const SampleBuffer& buffer, const KeyDownEventsRecorder& recorder)
{
    const RationalTime time = buffer.presentationTime;
    const auto& attachment = buffer.mouseAndKeyboard;
    // An entry without a time could not be read back: its file would fail as a whole.
    if (!attachment || !attachment->propagate || !time.isNumeric()) return;

    InputEntry entry;
    entry.time = {static_cast<double>(time.value), time.timeScale};

    if (attachment->cursorPositionX && attachment->cursorPositionY && attachment->mouseButtonState) {
        // Both origins are taken off before scaling: with refRect_ at x 100, origin_ at x 50 and a
        // width ratio of 2, a cursor at 400 lands at 500.
        entry.mouseLocation = {((*attachment->cursorPositionX - refRect_.origin.x) - origin_.x) * ratio_.width,
                               ((*attachment->cursorPositionY - refRect_.origin.y) - origin_.y) * ratio_.height};
        entry.mouseButtonState = *attachment->mouseButtonState;
    }

    if (const auto& cursor = attachment->cursor) {
        CursorImage look{.images = {}, .hotSpot = {cursor->hotSpot.x(), cursor->hotSpot.y()}};
        if (!cursor->image.isNull()) look.images.emplace_back(cursor->image);
        {
            // cursorImage looks cursors up under the same lock. A later frame with the same cursor
            // name replaces the stored look.
            std::lock_guard lock(lock_);
            cursors_.insert_or_assign(cursor->name, std::move(look));
        }
        entry.cursorString = cursor->name;
        entry.cursorSize = {cursor->size.width(), cursor->size.height()};
        entry.cursorScale = attachment->cursorScale.value_or(1.0);
    }

    if (attachment->keyboardModifiers) entry.modifiers = Modifiers::fromModifierFlags(*attachment->keyboardModifiers);

    // For a frame at 10 s the search covers 9.75 s to 10 s.
    if (const auto event = recorder.event(time - keyWindow, time)) {
        entry.modifiers = event->modifiers;
        entry.key = event->displayString();
        entry.keyCode = event->keyCode;
    }

    entries_.push_back(std::move(entry));
}

} // namespace corvane
