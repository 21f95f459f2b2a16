#pragma once

#include <cstddef>

namespace corvane {

// While one lives on a thread, the pictures encoded there share a budget of bytes of their JSON
// form: a picture that passes what is left fails its encoding as soon as its compressed rows pass
// it, before the rest are compressed. For records that must stay under a size (preset files): a
// large picture is refused in a fraction of the time its whole encoding takes. Budgets nest; the
// innermost counts.
class PictureEncodingBudget {
public:
    explicit PictureEncodingBudget(std::size_t bytes);
    ~PictureEncodingBudget();
    PictureEncodingBudget(const PictureEncodingBudget&) = delete;
    PictureEncodingBudget& operator=(const PictureEncodingBudget&) = delete;

    // Whether a picture was refused for passing it.
    bool exceeded() const { return exceeded_; }

    // The budget of the calling thread; none outside one.
    static PictureEncodingBudget* current();
    // Takes the bytes of an encoded picture; false when they pass what is left.
    bool take(std::size_t bytes);
    std::size_t left() const { return left_; }
    void refuse() { exceeded_ = true; }

    // How many pictures were encoded under budgets in this process, on any thread: what the
    // refusals that need no encoding are checked by.
    static std::size_t encodedPictures();

private:
    PictureEncodingBudget* outer_;
    std::size_t left_;
    bool exceeded_ = false;
};

} // namespace corvane
