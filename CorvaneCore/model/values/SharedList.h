#pragma once

// A list whose copies share their elements until one of them is changed: a movie's effects and
// subtitles may hold a hundred thousand entries, and a look is copied into every record, preview
// and compositor made of it. Reading never copies; the first change of a shared list copies it
// for the copy being changed, as a std::vector copy would have been made at once.
//
// Copies may be read and changed on different threads, each copy by one thread at a time, as
// different std::vector objects may.

#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace corvane {

template <class T>
class SharedList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedList() = default;
    SharedList(std::vector<T> items) : items_(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items))) {}
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
    template <class Iterator>
    SharedList(Iterator first, Iterator last) : SharedList(std::vector<T>(first, last))
    {
    }

    // Reading.
    const std::vector<T>& items() const { return items_ ? *items_ : none(); }
    operator const std::vector<T>&() const { return items(); }
    size_type size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }
    const_iterator cbegin() const { return items().begin(); }
    const_iterator cend() const { return items().end(); }
    const T& operator[](size_type index) const { return items()[index]; }
    const T& at(size_type index) const { return items().at(index); }
    const T& front() const { return items().front(); }
    const T& back() const { return items().back(); }

    // Whether the two are copies of one list not changed since: then they hold the same elements.
    bool sharesWith(const SharedList& other) const { return items_ == other.items_; }

    // Changing: the list is this copy's own first.
    std::vector<T>& edit()
    {
        if (!items_) items_ = std::make_shared<std::vector<T>>();
        else if (items_.use_count() > 1) items_ = std::make_shared<std::vector<T>>(*items_);
        // Alone: the last other copy may have been read and released on another thread (the
        // render pool's). use_count() is a relaxed read, so without this fence those reads are
        // not ordered before the writes that follow here.
        else std::atomic_thread_fence(std::memory_order_acquire);
        return *items_;
    }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    T& operator[](size_type index) { return edit()[index]; }
    T& front() { return edit().front(); }
    T& back() { return edit().back(); }
    void push_back(T item) { edit().push_back(std::move(item)); }
    template <class... Arguments>
    T& emplace_back(Arguments&&... arguments)
    {
        return edit().emplace_back(std::forward<Arguments>(arguments)...);
    }
    void reserve(size_type count) { edit().reserve(count); }
    void resize(size_type count) { edit().resize(count); }
    void clear() { items_.reset(); }
    template <class... Arguments>
    auto insert(const_iterator position, Arguments&&... arguments)
    {
        const auto offset = position - cbegin();
        std::vector<T>& own = edit();
        return own.insert(own.begin() + offset, std::forward<Arguments>(arguments)...);
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        const auto from = first - cbegin(), to = last - cbegin();
        std::vector<T>& own = edit();
        return own.erase(own.begin() + from, own.begin() + to);
    }
    iterator erase(const_iterator position) { return erase(position, std::next(position)); }

    friend bool operator==(const SharedList& one, const SharedList& other)
    {
        return one.items_ == other.items_ || one.items() == other.items();
    }
    friend bool operator==(const SharedList& one, const std::vector<T>& other) { return one.items() == other; }

private:
    static const std::vector<T>& none()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<std::vector<T>> items_; // none while empty
};

template <class T>
DecodeStatus decodeValue(const Json& json, SharedList<T>& values)
{
    std::vector<T> items;
    if (auto status = decodeValue(json, items); !status) return status;
    values = SharedList<T>(std::move(items));
    return {};
}

template <class T>
Encoded encodeValue(const SharedList<T>& values)
{
    return encodeValue(values.items());
}

template <class T>
bool storedAlike(const SharedList<T>& one, const SharedList<T>& other)
{
    return storedAlike(one.items(), other.items());
}

} // namespace corvane
