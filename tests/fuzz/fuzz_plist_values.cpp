// Feeds arbitrary value trees (CBOR, so that every kind of number, text and nesting is reachable)
// to the property-list writer that saves documents and presets. Whatever the writer writes, its
// reader must read back, into a tree that writes the same bytes again: a saved file always opens.
#include "Corvane/settings/PropertyListBridge.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The tree the bytes stand for; none where they hold no CBOR. The CBOR reader throws on a few
// malformed sizes even when asked not to.
corvane::Json treeOf(const std::uint8_t* data, std::size_t size)
{
    try {
        return corvane::Json::from_cbor(data, data + size, true, false);
    } catch (const corvane::Json::exception&) {
        return corvane::Json(corvane::Json::value_t::discarded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const corvane::Json tree = treeOf(data, size);
    if (tree.is_discarded()) return 0;
    const auto written = corvane::propertyListFromJson(tree);
    if (!written) return 0; // a tree may hold what a property list cannot
    const auto read = corvane::jsonFromPropertyList(*written);
    if (!read) std::abort();
    const auto again = corvane::propertyListFromJson(*read);
    if (!again || *again != *written) std::abort();
    return 0;
}
