#pragma once

#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "platform/capture/KeyEventTap.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

// A key tap that delivers the events a test hands it, on the test's thread, while it runs.
class FakeKeyEventTap final : public KeyEventTap {
public:
    struct State {
        bool access = true;
        bool startSucceeds = true;
        bool running = false;
        int startCount = 0;
        int stopCount = 0;
        Handler handler;
    };

    explicit FakeKeyEventTap(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool hasListenAccess() const override { return state_->access; }
    bool start(Handler handler) override
    {
        if (state_->running) return true;
        ++state_->startCount;
        if (!state_->startSucceeds) return false;
        state_->running = true;
        state_->handler = std::move(handler);
        return true;
    }
    void stop() override
    {
        ++state_->stopCount;
        state_->running = false;
        state_->handler = nullptr;
    }
    bool isRunning() const override { return state_->running; }

private:
    std::shared_ptr<State> state_;
};

// Hands an event to a fake tap's handler when the tap runs; false when it does not.
inline bool deliver(FakeKeyEventTap::State& tap, const KeyEvent& event)
{
    if (!tap.running || !tap.handler) return false;
    tap.handler(event);
    return true;
}

inline KeyEvent keyDown(std::uint16_t keyCode, std::uint64_t flags = 0, std::string characters = "a",
                        std::optional<SpecialKey> specialKey = std::nullopt)
{
    KeyEvent event;
    event.type = KeyEventType::keyDown;
    event.flags = flags;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.charactersApplyingNoModifiers = characters;
    event.keyCode = keyCode;
    event.specialKey = specialKey;
    return event;
}

// One entry of a metadata file, as the analysis tests describe it.
struct EntrySpec {
    double seconds = 0; // relative to the first entry
    std::int64_t buttons = 0;
    wren::Point location;
    std::int64_t modifiers = 0;
    std::uint16_t keyCode = 0;
    std::string key;

    EntrySpec& withButtons(std::int64_t state)
    {
        buttons = state;
        return *this;
    }
    EntrySpec& withLocation(wren::Point point)
    {
        location = point;
        return *this;
    }
    EntrySpec& withKey(std::int64_t modifierBits, std::uint16_t code, std::string text)
    {
        modifiers = modifierBits;
        keyCode = code;
        key = std::move(text);
        return *this;
    }
};

inline EntrySpec entry(double seconds)
{
    EntrySpec spec;
    spec.seconds = seconds;
    return spec;
}

// The cursor an entry shows: its name among the file's "cursors", its size in points and the
// pixels to a point.
struct EntryCursor {
    std::string name;
    wren::Size size;
    double scale = 1;
};

// One entry of a metadata file, at an absolute time of 1000 s plus the entry's seconds, on a 600 scale.
inline Json entryRecord(const EntrySpec& entry, const EntryCursor& cursor = {})
{
    return {{"time", {{"value", 600'000 + entry.seconds * 600}, {"timeScale", 600}}},
            {"mouseLocation", {entry.location.x, entry.location.y}},
            {"mouseButtonState", entry.buttons},
            {"cursorString", cursor.name},
            {"cursorSize", {cursor.size.width, cursor.size.height}},
            {"cursorScale", cursor.scale},
            {"modifiers", entry.modifiers},
            {"key", entry.key},
            {"keyCode", entry.keyCode}};
}

// The metadata of a file whose entries start at an absolute time of 1000 s on a 600 scale.
inline std::shared_ptr<Metadata> metadataWith(const std::vector<EntrySpec>& entries)
{
    Json list = Json::array();
    for (const EntrySpec& entry : entries) list.push_back(entryRecord(entry));
    const Json file{{"cursors", Json::object()}, {"entries", list}};
    return Metadata::import(file.dump());
}

// The record of one cursor in a metadata file's "cursors": its picture as base64 PNG, its hot spot.
inline Json cursorRecord(const QImage& picture, double hotSpotX, double hotSpotY)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return {{"images", {png.toBase64().toStdString()}}, {"hotSpot", {hotSpotX, hotSpotY}}};
}

// Seconds on a 600 scale, as the analysis tests compare them.
inline RationalTime at(double seconds) { return RationalTime::fromSeconds(seconds, 600); }

} // namespace corvane::testing
