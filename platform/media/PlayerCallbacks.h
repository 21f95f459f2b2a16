#pragma once

#include "platform/media/RationalTime.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

// Unknown until the first frame of an item is drawn, then readyToPlay; failed when a frame cannot
// be read or drawn.
enum class PlayerStatus { unknown, readyToPlay, failed };

// Frames shown and dropped since the item was installed.
struct PlayerStatistics {
    std::int64_t framesShown = 0;
    std::int64_t framesDropped = 0;
};

// What a player tells its owner, on the GUI thread.
struct PlayerCallbacks {
    // A new frame is on screen (the image is the frame at that time).
    std::function<void(const QImage& frame, RationalTime time)> frameShown;
    // Every 1/60 s of playback, and at each jump (seek, start, stop), with the current time.
    std::function<void(RationalTime time)> tick;
    // The rate changed (0 paused, 1 playing).
    std::function<void(float rate)> rateChanged;
    // The status changed; the text is the failure's, empty otherwise.
    std::function<void(PlayerStatus status, const std::string& error)> statusChanged;
    // Playback reached the end of the item (the player pauses there).
    std::function<void()> playedToEnd;
    // The sound went away or came back: the text says that there is no sound, empty once sound
    // plays again. The picture plays on either way.
    std::function<void(const std::string& problem)> soundChanged;
};

} // namespace corvane
