/*
 * Gives a gradient editor's binding a property to read and write: it holds the last gradient
 * written, shared with whoever else keeps it, and is null until the first write.
 */
#pragma once

#include "Corvane/settings/GradientSettings.h"

#include <QObject>

#include <memory>

namespace corvane::testing {

// An object a gradient editor binds its "gradientValues" to.
class GradientTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<corvane::GradientSettingsObject> gradient READ gradient WRITE setGradient)
public:
    std::shared_ptr<GradientSettingsObject> gradient() const { return gradient_; }
    void setGradient(std::shared_ptr<GradientSettingsObject> value) { gradient_ = std::move(value); }

private:
    std::shared_ptr<GradientSettingsObject> gradient_;
};

} // namespace corvane::testing
