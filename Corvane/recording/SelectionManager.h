#pragma once

// The on-screen picker of a screen, an area or a window (ScreenSelectionManager), as the main
// view starts it and reads its result.

#include <QRect>

#include <cstdint>
#include <optional>

namespace corvane {

class SelectionManager;

// The picker's result. A window wins over a screen and an area.
struct Selection {
    enum class SelectionType { snapshot, record };

    std::optional<std::uint32_t> displayId; // the RandR output of the picked area
    // The area on that display, in its coordinates with y up (as the picker hands it out);
    // none: the whole display.
    std::optional<QRect> rect;
    std::optional<std::uint32_t> windowId; // a client window, without its frame
    SelectionType selectionType = SelectionType::snapshot;
};

class SelectionManagerDelegate {
public:
    virtual ~SelectionManagerDelegate() = default;
    virtual void selectionWillStart(SelectionManager& manager) = 0;
    virtual void selectionDidStart(SelectionManager& manager) = 0;
    virtual void selectionWillFinish(SelectionManager& manager) = 0;
    // After the picker closed; its selection is none when the picking was cancelled.
    virtual void selectionDidFinish(SelectionManager& manager) = 0;
};

class SelectionManager {
public:
    virtual ~SelectionManager() = default;
    SelectionManagerDelegate* delegate = nullptr;
    virtual void startSelection() = 0;
    virtual const std::optional<Selection>& selection() const = 0;
};

} // namespace corvane
