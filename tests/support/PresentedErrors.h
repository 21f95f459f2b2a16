#pragma once

#include "Corvane/services/ErrorPresenter.h"

#include <vector>

namespace corvane::testing {

// The errors the application would have shown the user while this lives, kept in order instead
// of shown (a modal box would stop the test).
class PresentedErrors : public std::vector<PresentableError> {
public:
    PresentedErrors() : previous_(setErrorShower([this](const PresentableError& error) { push_back(error); })) {}
    ~PresentedErrors() { setErrorShower(previous_); }
    PresentedErrors(const PresentedErrors&) = delete;
    PresentedErrors& operator=(const PresentedErrors&) = delete;

private:
    ErrorShower previous_;
};

} // namespace corvane::testing
