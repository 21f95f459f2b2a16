#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

namespace corvane {
namespace {

// A streaming hash whose seed is drawn once per process, so that its values cannot be relied on
// across runs.
class SeededHasher {
public:
    SeededHasher() : state_(processSeed()) {}

    void combine(std::uint64_t word) { state_ = mix(std::rotl(state_, 23) ^ mix(word + 0x9E3779B97F4A7C15ULL)); }

    // Negative zero hashes as zero, as the two compare equal.
    void combine(double number) { combine(std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number)); }

    void combine(bool flag) { combine(std::uint64_t{flag ? 1U : 0U}); }

    // The length first, so that consecutive texts cannot run into each other.
    void combine(std::string_view text)
    {
        combine(std::uint64_t{text.size()});
        for (std::size_t offset = 0; offset < text.size(); offset += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + offset, std::min(sizeof word, text.size() - offset));
            combine(word);
        }
    }

    std::size_t finish() const { return static_cast<std::size_t>(mix(state_)); }

private:
    static std::uint64_t mix(std::uint64_t word)
    {
        word ^= word >> 33;
        word *= 0xFF51AFD7ED558CCDULL;
        word ^= word >> 33;
        word *= 0xC4CEB9FE1A85EC53ULL;
        word ^= word >> 33;
        return word;
    }

    static std::uint64_t processSeed()
    {
        static const std::uint64_t seed = [] {
            std::random_device device;
            return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
        }();
        return seed;
    }

    std::uint64_t state_;
};

} // namespace

std::size_t AnnotationAttributes::hashValue() const
{
    SeededHasher hasher;
    hasher.combine(toText(type));

    // Lines (and freehand drawings) are drawn where they are: their whole geometry is their look.
    // The other types start with a position, which the renderer applies to a shared picture.
    const bool geometryIsLook = type == AnnotationType::line || type == AnnotationType::draw;
    const std::size_t skipped = geometryIsLook ? 0 : std::min<std::size_t>(2, values.size());
    hasher.combine(std::uint64_t{values.size() - skipped});
    for (std::size_t index = skipped; index < values.size(); ++index) hasher.combine(values[index]);

    hasher.combine(text);
    hasher.combine(color.hexString());

    hasher.combine(font.name);
    hasher.combine(font.size);
    hasher.combine(font.color.hexString());
    // Bold and italic change the rendered text, so two fonts differing only in them must not
    // share a picture; their order in the list does not matter.
    hasher.combine(font.has(FontTrait::bold));
    hasher.combine(font.has(FontTrait::italic));

    hasher.combine(borderAttributes.cornerRadius);
    hasher.combine(borderAttributes.width);
    hasher.combine(borderAttributes.color.hexString());

    // A sorted map: the order in which the entries were added does not count.
    hasher.combine(std::uint64_t{properties.size()});
    for (const auto& [key, entry] : properties) {
        hasher.combine(key);
        hasher.combine(entry);
    }
    return hasher.finish();
}

DecodeStatus decodeValue(const Json& json, AnnotationAttributes& value)
{
    KeyedReader in(json);
    in("type", value.type)("start", value.start)("duration", value.duration)("values", value.values)(
        "text", value.text)("font", value.font)("borderAttributes", value.borderAttributes)("color", value.color)(
        "properties", value.properties);
    return in.finish();
}

Encoded encodeValue(const AnnotationAttributes& value)
{
    KeyedWriter out;
    out("type", value.type)("start", value.start)("duration", value.duration)("values", value.values)(
        "text", value.text)("font", value.font)("borderAttributes", value.borderAttributes)("color", value.color)(
        "properties", value.properties);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, RedactionAttributes& value)
{
    KeyedReader in(json);
    in("hideEmail", value.hideEmail);
    return in.finish();
}

Encoded encodeValue(const RedactionAttributes& value)
{
    KeyedWriter out;
    out("hideEmail", value.hideEmail);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, AnnotationsAttributes& value)
{
    KeyedReader in(json);
    in("hasAnnotations", value.hasAnnotations)("annotations", value.annotations)(
        "redactionAttributes", value.redactionAttributes);
    return in.finish();
}

Encoded encodeValue(const AnnotationsAttributes& value)
{
    KeyedWriter out;
    out("hasAnnotations", value.hasAnnotations)("annotations", value.annotations)(
        "redactionAttributes", value.redactionAttributes);
    return std::move(out).finish();
}

} // namespace corvane
