#pragma once

#include <cstddef>

namespace corvane {

// What a publisher hands to the clipboard's owner process: pointers into memory that the fork
// copies, so the child needs nothing of its parent's objects.
struct OwnedContent {
    const char* displayName;
    const char* type;
    const char* bytes;
    std::size_t size;
};

// The byte that the owner process writes to its report pipe once it holds the clipboard.
inline constexpr char ownerReady = '1';

// Called in the child right after fork(). Starts a detached owner process (which closes every
// inherited descriptor but `report`), tells the publisher through `report` once that process owns
// the clipboard, and serves the content until another program takes the clipboard or the X server
// goes away. Uses only libc and a connection of its own; never returns.
[[noreturn]] void startSelectionOwner(int report, const OwnedContent& content);

} // namespace corvane
