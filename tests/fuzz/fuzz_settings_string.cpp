// Feeds arbitrary text to the settings string's decoder, as scripts hand it over: into a record
// of every scalar kind with a nested record, a list, an optional field, a colour and a gradient
// text, and into a list of records. A record read from any text writes a text that reads back to a record writing the
// same text again.
#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/CRVGradientSettings.h"
#include "Corvane/scripting/StringDecoder.h"
#include "Corvane/scripting/StringEncoder.h"
#include "commons/logging/AppLogger.h"

#include <cstdint>
#include <cstdlib>

namespace {

using corvane::StringDecoderImpl;
using corvane::StringEncoderImpl;

// Any failed read: of a number, or of a malformed gradient.
struct ReadFailed {};

// Reads fields in turn until one fails.
class Fields {
public:
    explicit Fields(const StringDecoderImpl& decoder) : fields_(decoder.container()) {}

    template <class T>
    void read(const char* key, T& field)
    {
        if (failed_) return;
        auto value = fields_.decode<T>(key);
        if (value) field = std::move(*value);
        else failed_ = true;
    }
    template <class T>
    void readIfPresent(const char* key, std::optional<T>& field)
    {
        if (failed_) return;
        auto value = fields_.decodeIfPresent<T>(key);
        if (value) field = std::move(*value);
        else failed_ = true;
    }
    template <class T>
    std::expected<T, ReadFailed> result(T value) const
    {
        if (failed_) return std::unexpected(ReadFailed{});
        return value;
    }

private:
    corvane::StringKeyedDecodingContainer fields_;
    bool failed_ = false;
};

struct Corner {
    std::int32_t x = 0;
    QString label;

    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(x, "x");
        fields.encode(label, "label");
    }
    static std::expected<Corner, ReadFailed> decode(StringDecoderImpl& decoder)
    {
        Fields fields(decoder);
        Corner corner;
        fields.read("x", corner.x);
        fields.read("label", corner.label);
        return fields.result(corner);
    }
};

struct Everything {
    bool flag = false;
    QString text;
    std::int8_t i8 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    long word = 0;
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    unsigned long uword = 0;
    float f = 0;
    double d = 0;
    Corner corner;
    std::vector<std::uint16_t> sizes;
    std::optional<QString> caption;
    std::optional<corvane::CRVColor> color;
    std::optional<corvane::CRVGradientSettings> gradient;

    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(flag, "flag");
        fields.encode(text, "text");
        fields.encode(i8, "i8");
        fields.encode(i16, "i16");
        fields.encode(i32, "i32");
        fields.encode(i64, "i64");
        fields.encode(word, "word");
        fields.encode(u8, "u8");
        fields.encode(u16, "u16");
        fields.encode(u32, "u32");
        fields.encode(u64, "u64");
        fields.encode(uword, "uword");
        fields.encode(f, "f");
        fields.encode(d, "d");
        fields.encode(corner, "corner");
        fields.encode(sizes, "sizes");
        fields.encodeIfPresent(caption, "caption");
        fields.encodeIfPresent(color, "color");
        fields.encodeIfPresent(gradient, "gradient");
    }
    static std::expected<Everything, ReadFailed> decode(StringDecoderImpl& decoder)
    {
        Fields fields(decoder);
        Everything value;
        fields.read("flag", value.flag);
        fields.read("text", value.text);
        fields.read("i8", value.i8);
        fields.read("i16", value.i16);
        fields.read("i32", value.i32);
        fields.read("i64", value.i64);
        fields.read("word", value.word);
        fields.read("u8", value.u8);
        fields.read("u16", value.u16);
        fields.read("u32", value.u32);
        fields.read("u64", value.u64);
        fields.read("uword", value.uword);
        fields.read("f", value.f);
        fields.read("d", value.d);
        fields.read("corner", value.corner);
        fields.read("sizes", value.sizes);
        fields.readIfPresent("caption", value.caption);
        fields.readIfPresent("color", value.color);
        fields.readIfPresent("gradient", value.gradient);
        return fields.result(value);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Values left out of a written text are logged; the system log need not hear of each one.
    wren::AppLogger::setLevel(wren::LogLevel::severe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)corvane::StringDecoder::decode<std::vector<Corner>>(text);
    (void)corvane::StringDecoder::decode<std::optional<double>>(text);

    const auto read = corvane::StringDecoder::decode<Everything>(text);
    if (!read) return 0;
    // The first writing leaves out what would not read back; from then on the text is fixed.
    const QString written = corvane::StringEncoder::encode(*read);
    const auto reread = corvane::StringDecoder::decode<Everything>(written);
    if (!reread) std::abort();
    if (corvane::StringEncoder::encode(*reread) != written) std::abort();
    return 0;
}
