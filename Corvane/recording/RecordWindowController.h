#pragma once

#include <memory>

namespace corvane {

class RecordViewController;
class RecordWindow;

// Owns one record window and the view controller that fills it; the view is built at once, so
// its devices and selection are set afterwards.
class RecordWindowController {
public:
    RecordWindowController();
    ~RecordWindowController();

    RecordWindow* window() const { return window_.get(); }
    RecordViewController* contentViewController() const { return contentViewController_; }

    // Centred on the primary screen and shown in front.
    void showCentered();
    void close();

private:
    std::unique_ptr<RecordWindow> window_;
    RecordViewController* contentViewController_ = nullptr;
};

} // namespace corvane
