#pragma once

#include <QObject>

class QCoreApplication;

namespace corvane {

// Keeps the application's own windows out of the desktop's window lists that snapshots and
// recordings are chosen from: every top-level window is marked as it is shown. Installed once,
// on the application object; on a platform other than X11 it does nothing.
class SharingNoneWindows : public QObject {
public:
    using QObject::QObject;
    static void install(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace corvane
