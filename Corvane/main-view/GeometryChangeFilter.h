#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace corvane {

// Calls back after each move or resize of the widgets it is installed on, and when their contents
// ask for a new layout.
class GeometryChangeFilter : public QObject {
public:
    GeometryChangeFilter(QObject* parent, std::function<void()> changed)
        : QObject(parent), changed_(std::move(changed))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest) changed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

} // namespace corvane
