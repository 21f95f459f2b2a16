#pragma once

#include "Corvane/scripting/CodingKey.h"
#include "Corvane/scripting/KeyValueStore.h"

namespace corvane {

class StringKeyedEncodingContainer;
class StringUnkeyedEncodingContainer;
class StringSingleValueEncodingContainer;

// The settings string's encoder at one coding path: hands out the containers that a value writes
// its record fields, list elements or single value through. Every encoder and container of one
// encode call shares that call's store. Writing never fails by itself.
class StringEncoderImpl {
public:
    StringEncoderImpl(KeyValueStore& store, CodingPath codingPath) : store_(&store), codingPath_(std::move(codingPath)) {}

    const CodingPath& codingPath() const { return codingPath_; }
    // Always empty, for this encoder and every nested one.
    const CodingUserInfo& userInfo() const { return userInfo_; }
    KeyValueStore& store() const { return *store_; }

    StringKeyedEncodingContainer container() const;
    StringUnkeyedEncodingContainer unkeyedContainer() const;
    StringSingleValueEncodingContainer singleValueContainer() const;

    // Appends one scalar's value text at the path. A text that would not read back as itself (one
    // holding ";" would be cut short, its rest taken for pairs of its own) is left out instead,
    // and the omission logged.
    static void writeValue(KeyValueStore& store, const QString& text, const CodingPath& path);

private:
    KeyValueStore* store_;
    CodingPath codingPath_;
    CodingUserInfo userInfo_;
};

} // namespace corvane
