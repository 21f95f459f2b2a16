#pragma once

#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/SnapshotError.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

namespace corvane {

// The still that the editor shows for a text or a picture with the look: one still in the png
// format, whatever the animation says. A text whose snapshot would pass the canvas limit is
// refused from its size before it is highlighted; any other failure is nothingToDraw. Safe on
// any thread.
std::expected<QImage, SnapshotError> renderStillPreview(const SnapshotAttributes& look, const AnimationAttributes& animation,
                                                        const SnapshotContent& content);

// Renders the editor's still previews away from the GUI thread, so that the window keeps
// answering while a large snapshot is highlighted and drawn. Renders run on the global thread
// pool one at a time: a preview holds as much memory as its snapshot, and several of one large
// document at once (a slider dragged over it) would hold that many times more. A request made
// while one renders waits for it and replaces the request that waited before; a result reaches
// the GUI thread only when no newer request was made since, so the preview never goes back to an
// older look or document. A result that comes after the object has gone is dropped. A render
// that throws is logged and gives renderFailed.
class StillPreviewRendering : public QObject {
    Q_OBJECT

public:
    using Result = std::expected<QImage, SnapshotError>;
    // Runs on a thread of the pool; it must not touch the editor or its document.
    using Render = std::function<Result()>;
    // Runs on the GUI thread with the result of the newest request.
    using Delivery = std::function<void(Result)>;

    explicit StillPreviewRendering(Delivery delivery, QObject* parent = nullptr);

    void request(Render render);
    // What was requested so far is no longer wanted: a render running is let finish and its
    // result dropped, a request waiting is dropped.
    void supersede();
    // Whether a render runs or waits: its result is still to come.
    bool isBusy() const { return running_ != 0 || waiting_.has_value(); }

private:
    struct Request {
        Render render;
        std::uint64_t number = 0;
    };
    void start(Request request);
    void didRender(std::uint64_t number, Result result);

    Delivery delivery_;
    std::optional<Request> waiting_;
    std::uint64_t latest_ = 0;  // the newest request's number
    std::uint64_t running_ = 0; // the number of the request on the pool; 0 when none is
};

} // namespace corvane
