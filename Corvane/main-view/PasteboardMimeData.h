#pragma once

#include "Corvane/main-view/PasteboardContent.h"

#include <QMimeData>

namespace corvane {

// A copy's or a drag's data as Qt offers it. Qt lets go of it on the window's thread (the
// clipboard taking newer data, a drag ending), and giving a still's gigabytes back to the system
// would hold that thread for a hundred milliseconds and more: the data is let go on the
// long-work pool instead.
class PasteboardMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit PasteboardMimeData(const PasteboardContent& content);
    ~PasteboardMimeData() override;

private:
    PasteboardContent held_; // shares the data, so that the last of it goes with this
};

// Lets go of the content's data on a thread of the long-work pool.
void releaseOnLongWorkPool(PasteboardContent content);

} // namespace corvane
