#pragma once

#include "CorvaneCore/composition/EasingFunction.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "platform/media/RationalTime.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace corvane {

// One timed effect of a movie (a segment of the main-video or the video-comment effects track)
// in the form the timeline edits in place. It only carries the values: their meaning belongs to
// the effect kinds.
class EffectSettings {
public:
    QString effectName = QStringLiteral("none");
    RationalTime startTime = RationalTime::zero();
    RationalTime duration = RationalTime::zero();
    std::vector<QPointF> pointValues;
    std::vector<double> floatValues;
    std::vector<QRectF> rectValues;
    QMap<QString, QString> properties;
    // How the effect enters and leaves: half a second of easeInOutSine each way until an
    // effect's own values are loaded. Kept as the model's times so that fractions survive.
    MediaTime enterDuration{1, 2};
    MediaTime exitDuration{1, 2};
    EasingFunction enterTimingFunction = EasingFunction::easeInOutSine;
    EasingFunction exitTimingFunction = EasingFunction::easeInOutSine;

    bool operator==(const EffectSettings&) const = default;

    EffectAttributes effectAttributes() const;
    // Overwrites every field from the attributes. Times are truncated toward zero; a time without
    // a 64-bit value (not finite, too large) becomes 0.
    void update(const EffectAttributes& attributes);
};

using EffectSettingsList = QList<std::shared_ptr<EffectSettings>>;

} // namespace corvane

Q_DECLARE_METATYPE(std::shared_ptr<corvane::EffectSettings>)
Q_DECLARE_METATYPE(corvane::EffectSettingsList)
