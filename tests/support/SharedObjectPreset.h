#pragma once

// A binary preset whose look holds, under a key no record knows, an array of one-byte references
// to one object: what a writer that keeps equal values once writes for many equal values. Ours
// keeps only strings once, so the list is laid out here.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::testing {

// The bytes of a binary property list's objects.
inline std::string emptyArrayObject() { return "\xA0"; }
inline std::string shortTextObject() { return "\x5A" + std::string(10, 'x'); }

inline std::string sharedObjectPreset(const std::string& name, const std::string& object, std::uint64_t references)
{
    const auto bigEndian = [](std::string& out, std::uint64_t value, int size) {
        for (int index = size; index-- > 0;) out += static_cast<char>((value >> (8 * index)) & 0xFF);
    };
    // ASCII strings under 256 characters; from 15 on, the count follows as a one-byte integer.
    const auto text = [](const std::string& value) {
        if (value.size() < 15) return static_cast<char>(0x50 | value.size()) + value;
        return std::string("\x5F\x10") + static_cast<char>(value.size()) + value;
    };
    // 0: the record, its keys 1-3 and values 4-6; 7: the look's key; 8: the array; 9: the object.
    std::vector<std::string> objects{"\xD3\x01\x02\x03\x04\x05\x06", text("id"), text("name"),
                                     text("snapshotAttributes"), text("X"), text(name), "\xD1\x07\x08",
                                     text("notes"), "\xAF\x12", object};
    bigEndian(objects[8], references, 4);
    objects[8].append(references, '\x09');
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::string& bytes : objects) {
        offsets.push_back(out.size());
        out += bytes;
    }
    const std::uint64_t table = out.size();
    for (const std::uint64_t offset : offsets) bigEndian(out, offset, 4);
    out.append(6, '\0');
    out += '\x04'; // offsets of four bytes
    out += '\x01'; // references of one
    bigEndian(out, objects.size(), 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

} // namespace corvane::testing
