#pragma once

#include "Corvane/services/NotificationsObserver.h"
#include "platform/system/IndependentKey.h"
#include "platform/system/XkbKeymap.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace corvane {

// On the distributed centre: the desktop switched the keyboard's input source or keymap.
inline constexpr std::string_view selectedKeyboardInputSourceChanged = "SelectedKeyboardInputSourceChanged";

// The text a virtual key code stands for under the current input source, as shown to the user:
// a fixed symbol for the layout-independent keys, the layout's own text for the others. It keeps
// the reverse map too, rebuilt whenever the input source changes.
class KeyboardLayout {
public:
    // The current keymap and its selected group; a null keymap when none can be had.
    struct CurrentKeymap {
        std::shared_ptr<const XkbKeymap> keymap;
        std::uint32_t group = 0;
    };
    using KeymapProvider = std::function<CurrentKeymap()>;

    // The process-wide instance, made on first use and never released: the X server's live
    // keymap, or without one the keymap of the environment's layout names.
    static KeyboardLayout& shared();
    static void initializeShared();

    // Builds the mapping and starts observing input-source changes.
    explicit KeyboardLayout(KeymapProvider currentKeymap);

    // The key's text under the current input source; none for caps lock, for codes without a key
    // and when there is no layout.
    std::optional<QString> string(std::uint16_t keyCode, std::uint64_t modifiers) const;
    // The text of each key without modifiers to the lowest key code, 0 to 127, that gives it;
    // the key of A is recorded as virtualKeyCodeA, the form stored input uses.
    const std::map<QString, std::uint16_t>& keyCodesMapping() const { return keyCodesMapping_; }
    void rebuildMapping();
    void observeInputSourceChanges();

    static std::optional<QString> symbol(IndependentKey key) { return corvane::symbol(key); }

private:
    static std::optional<QString> translate(std::uint16_t keyCode, const CurrentKeymap& current,
                                            std::uint64_t modifiers);
    // The current keymap, logging when there is none.
    std::optional<CurrentKeymap> layoutData() const;

    DistributedNotificationsObserver distributedNotificationsObserver_;
    std::map<QString, std::uint16_t> keyCodesMapping_;
    KeymapProvider currentKeymap_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace corvane
