#pragma once

// Something that carries out named commands: how menu items and toolbar buttons reach the editor
// ("annotationLine:", "annotationsSetStrokeColor:", ...). The sender is the menu item or control
// that sent the command; commands read what they need from it (a menu item's data).

#include <QString>

class QObject;

namespace corvane {

class ActionTarget {
public:
    virtual ~ActionTarget() = default;
    // Whether the target knows the command (it may still do nothing with this sender).
    virtual bool sendAction(const QString& action, QObject* sender) = 0;
};

} // namespace corvane
