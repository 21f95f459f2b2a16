/*
 * Translates virtual key codes into display text and keeps a reverse map from text to key code.
 * Each lookup through string() asks the provider for the current keymap and group, while the
 * reverse map is a snapshot. That snapshot is taken at construction and again when the distributed
 * centre posts an input-source change. The shared instance gets its provider from makeProvider(),
 * which prefers the X server's keymap.
 */
#include "Corvane/controls/KeyboardLayout.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/KeyCodes.h"
#include "platform/system/X11KeymapSource.h"

#include <QCoreApplication>

#include <cstdlib>

namespace corvane {
namespace {

// The live keymap, kept for the process; it posts the input-source notice on the distributed
// centre. Without an X server (Wayland, tests) the layout names of the environment are compiled
// once: XKB_DEFAULT_LAYOUT and friends, else the data's default.
KeyboardLayout::KeymapProvider makeProvider()
{
    // The application object must exist by now, because it becomes the parent and owner of the
    // source. A failed connection falls through to the fixed keymap below.
    if (std::getenv("DISPLAY") && QCoreApplication::instance()) {
        if (auto source = x11::KeymapSource::connect()) {
            auto* live = source.release();
            live->setParent(QCoreApplication::instance());
            QObject::connect(live, &x11::KeymapSource::inputSourceChanged, [] {
                wren::NotificationCenter::distributedCenter().post(selectedKeyboardInputSourceChanged);
            });
            return [live] { return KeyboardLayout::CurrentKeymap{live->keymap(), live->group()}; };
        }
    }
    auto fixed = XkbKeymap::fromNames({});
    return [fixed] { return KeyboardLayout::CurrentKeymap{fixed, 0}; };
}

} // namespace

KeyboardLayout& KeyboardLayout::shared()
{
    static auto* instance = new KeyboardLayout(makeProvider());
    return *instance;
}

void KeyboardLayout::initializeShared() { shared(); }

KeyboardLayout::KeyboardLayout(KeymapProvider currentKeymap) : currentKeymap_(std::move(currentKeymap))
{
    rebuildMapping();
    observeInputSourceChanges();
}

std::optional<QString> KeyboardLayout::translate(std::uint16_t keyCode, const CurrentKeymap& current,
                                                 std::uint64_t modifiers)
{
    // Layout-independent keys are answered before the keymap is asked, so modifiers and group have
    // no effect on them.
    if (const auto key = independentKeyForCode(keyCode)) return symbol(*key);
    return current.keymap->text(keyCode, modifiers, current.group);
}

std::optional<KeyboardLayout::CurrentKeymap> KeyboardLayout::layoutData() const
{
    auto current = currentKeymap_ ? currentKeymap_() : CurrentKeymap{};
    if (!current.keymap) {
        wren::AppLogger::error("unable to get layout data");
        return std::nullopt;
    }
    return current;
}

std::optional<QString> KeyboardLayout::string(std::uint16_t keyCode, std::uint64_t modifiers) const
{
    const auto current = layoutData();
    if (!current) return std::nullopt;
    return translate(keyCode, *current, modifiers);
}

void KeyboardLayout::rebuildMapping()
{
    // Cleared before the layout is fetched, so that a failure leaves an empty map and not the
    // previous layout's entries.
    keyCodesMapping_.clear();
    const auto current = layoutData();
    if (!current) return;
    std::map<QString, std::uint16_t> mapping;
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        const auto text = translate(keyCode, *current, 0);
        if (!text) continue;
        // try_emplace leaves an existing entry alone, and the codes ascend: if codes 10 and 50
        // gave the same text, 10 would stay.
        mapping.try_emplace(*text, keyCode == 0 ? virtualKeyCodeA : keyCode);
    }
    keyCodesMapping_ = std::move(mapping);
}

void KeyboardLayout::observeInputSourceChanges()
{
    // The callback holds only a weak reference. alive_ is the last member and so the first
    // destroyed; once it is gone, lock() comes back empty and the rebuild is skipped.
    std::weak_ptr<bool> alive = alive_;
    distributedNotificationsObserver_.observe(std::string(selectedKeyboardInputSourceChanged),
                                              [this, alive](const wren::Notification&) {
                                                  wren::AppLogger::debug("Keyboard layout changed");
                                                  if (alive.lock()) rebuildMapping();
                                              });
}

} // namespace corvane
