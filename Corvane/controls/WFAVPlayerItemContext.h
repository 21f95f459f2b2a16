#pragma once

#include "platform/media/RationalTime.h"

#include <QMetaType>
#include <QSizeF>
#include <QString>

namespace corvane {

// What the movie player tells about its current item, and what the information overlay
// (WFInfosView) shows of a movie. The player publishes a new one whenever its item, its video
// composition or the item's known duration changes.
struct WFAVPlayerItemContext {
    // Indefinite while the player has no item or the item's duration is not known yet.
    RationalTime duration = RationalTime::zero();
    // The render size of the item's video composition; empty without one.
    QSizeF renderSize{0, 0};

    // "duration:" with the duration in seconds, "s, renderSize:" and the size as "(width, height)";
    // each number in its shortest decimal form, whole values with ".0" ("duration:12.0s,
    // renderSize:(1920.0, 1080.0)"); an unknown duration reads "nan".
    QString description() const;

    friend bool operator==(const WFAVPlayerItemContext&, const WFAVPlayerItemContext&) = default;
};

} // namespace corvane

Q_DECLARE_METATYPE(corvane::WFAVPlayerItemContext)
