#pragma once

#include "platform/system/XkbKeymap.h"

#include <QObject>

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace corvane::x11 {

// The live keymap of the X server's core keyboard, and its selected layout group, the desktop's
// input source. A connection of its own listens for the XKB events that replace the keymap
// (setxkbmap, a new keyboard) or switch the group, and reports each change once it has taken it in.
class KeymapSource : public QObject {
    Q_OBJECT
public:
    // Connects to the display (DISPLAY when null); null without a server or its XKB extension.
    static std::unique_ptr<KeymapSource> connect(const char* display = nullptr);
    ~KeymapSource() override;

    std::shared_ptr<const XkbKeymap> keymap() const { return keymap_; }
    std::uint32_t group() const { return group_; }

signals:
    void inputSourceChanged();

private:
    KeymapSource(xcb_connection_t* connection, std::int32_t device, std::uint8_t xkbEventBase);
    bool loadKeymap();
    void readEvents();

    xcb_connection_t* connection_;
    std::int32_t device_;
    std::uint8_t xkbEventBase_;
    std::shared_ptr<const XkbKeymap> keymap_;
    std::uint32_t group_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace corvane::x11
