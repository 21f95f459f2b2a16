#pragma once

#include "Corvane/main-view/PasteboardContent.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Pasteboard content being made on the long-work pool, handed over on the window's thread. Once
// this object is gone the content is not wanted: a job not started yet makes nothing, and the
// file of one that ends is removed. Window thread only.
class PendingPasteboardContent : public QObject {
    Q_OBJECT

public:
    // Makes the content; called on a thread of the long-work pool.
    using Maker = std::function<PasteboardContentResult(const PasteboardSource&)>;

    static std::shared_ptr<PendingPasteboardContent> start(const Maker& maker, PasteboardSource source);
    ~PendingPasteboardContent() override;

    bool isFinished() const { return result_.has_value(); }
    // The content once finished.
    const std::optional<PasteboardContentResult>& result() const { return result_; }

signals:
    void finished();

private:
    PendingPasteboardContent() = default;
    void finish(PasteboardContentResult result);

    std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<PasteboardContentResult> result_;
};

} // namespace corvane
