#include "Corvane/settings/PropertyListBridge.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace corvane {
namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

Json fromNode(plist_t node);

Json fromDictionary(plist_t node)
{
    Json object = Json::object();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (!key) break;
        object[key] = fromNode(value);
        std::free(key);
    }
    std::free(iterator);
    return object;
}

Json fromArray(plist_t node)
{
    Json array = Json::array();
    const std::uint32_t count = plist_array_get_size(node);
    for (std::uint32_t index = 0; index < count; ++index) array.push_back(fromNode(plist_array_get_item(node, index)));
    return array;
}

Json fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: return fromDictionary(node);
    case PLIST_ARRAY: return fromArray(node);
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        Json value = text ? std::string(text) : std::string();
        std::free(text);
        return value;
    }
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return flag != 0;
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 bits; negative ones come back two's complement.
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return static_cast<std::int64_t>(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    default: return Json::binary({});
    }
}

std::expected<PlistNode, PropertyListError> toNode(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::object: {
        PlistNode dictionary(plist_new_dict());
        for (const auto& [key, member] : json.items()) {
            auto child = toNode(member);
            if (!child) return child;
            plist_dict_set_item(static_cast<plist_t>(dictionary.get()), key.c_str(), child->release());
        }
        return dictionary;
    }
    case Json::value_t::array: {
        PlistNode array(plist_new_array());
        for (const auto& member : json) {
            auto child = toNode(member);
            if (!child) return child;
            plist_array_append_item(static_cast<plist_t>(array.get()), child->release());
        }
        return array;
    }
    case Json::value_t::string: return PlistNode(plist_new_string(json.get_ref<const std::string&>().c_str()));
    case Json::value_t::boolean: return PlistNode(plist_new_bool(json.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
        return PlistNode(plist_new_uint(static_cast<std::uint64_t>(json.get<std::int64_t>())));
    case Json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "Integer too large: " + json.dump()});
        return PlistNode(plist_new_uint(number));
    }
    case Json::value_t::number_float: return PlistNode(plist_new_real(json.get<double>()));
    default:
        return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode,
                                                 std::string("A property list cannot hold ") + json.type_name()});
    }
}

} // namespace

std::expected<Json, PropertyListError> jsonFromPropertyList(std::string_view xml)
{
    if (xml.size() > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(PropertyListError{PropertyListError::Code::notPropertyList, "The file is too large."});
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    if (!root) return std::unexpected(PropertyListError{PropertyListError::Code::notPropertyList, {}});
    const PlistNode owner(root);
    return fromNode(root);
}

std::expected<std::string, PropertyListError> propertyListFromJson(const Json& json)
{
    auto root = toNode(json);
    if (!root) return std::unexpected(std::move(root.error()));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root->get()), &xml, &length);
    if (!xml) return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "The property list could not be written."});
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

} // namespace corvane
