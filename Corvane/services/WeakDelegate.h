#pragma once

#include <QObject>
#include <QPointer>

namespace corvane {

// A registry entry that does not keep its registrant alive: it reads none once the registrant is
// destroyed.
class WeakDelegate {
public:
    QPointer<QObject> delegate;
};

} // namespace corvane
