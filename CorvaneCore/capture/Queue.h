#pragma once

#include <cstddef>
#include <deque>

namespace corvane {

// A bounded first-in first-out list: once it holds `maxCount` elements, each new element pushes
// the oldest out.
template <class Element>
struct Queue {
    std::ptrdiff_t maxCount = 0;
    std::deque<Element> list; // oldest first

    void enqueue(Element element)
    {
        if (maxCount > 0 && static_cast<std::ptrdiff_t>(list.size()) >= maxCount) list.pop_front();
        list.push_back(std::move(element));
    }
};

} // namespace corvane
