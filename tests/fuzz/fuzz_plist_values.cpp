// Feeds arbitrary value trees (CBOR, so that every kind of number, text and nesting is reachable)
// to the property-list writer that saves documents and presets. Whatever the writer writes, its
// reader must read back, into a tree that writes the same bytes again: a saved file always opens.
#include "Corvane/settings/PropertyListBridge.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const corvane::Json tree = corvane::Json::from_cbor(data, data + size, true, false);
    if (tree.is_discarded()) return 0;
    const auto written = corvane::propertyListFromJson(tree);
    if (!written) return 0; // a tree may hold what a property list cannot
    const auto read = corvane::jsonFromPropertyList(*written);
    if (!read) std::abort();
    const auto again = corvane::propertyListFromJson(*read);
    if (!again || *again != *written) std::abort();
    return 0;
}
