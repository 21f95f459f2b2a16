#pragma once

#include <memory>

namespace corvane {

class CorvaneDocument;

// Told which document the user picked in the documents browser. The browser holds its delegate
// weakly: register a QObject that also derives this class.
class DocumentsViewControllerDelegate {
public:
    virtual ~DocumentsViewControllerDelegate() = default;

    virtual void didSelect(const std::shared_ptr<CorvaneDocument>& document) = 0;
};

} // namespace corvane
