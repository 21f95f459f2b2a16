// Feeds arbitrary text to the settings string's decoder, as scripts hand it over: into a record
// of every scalar kind with a nested record, a list, an optional field, a colour and a gradient
// text, and into a list of records; then as a scripted settings object reads it, with its 42 keys.
// A record read from any text writes a text that reads back to a record writing the same text
// again, and a settings object that took what the text gave writes a text that reads back.
#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/CRVGradientSettings.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/StringDecoder.h"
#include "Corvane/scripting/StringEncoder.h"
#include "commons/logging/AppLogger.h"
#include "tests/scripting/StringFieldReader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

using corvane::StringDecoderImpl;
using corvane::StringEncoderImpl;

// Any failed read: of a number, or of a malformed colour or gradient.
struct ReadFailed {
    ReadFailed() = default;
    template <class Error>
    explicit ReadFailed(const Error&)
    {
    }
};
using Fields = corvane::testing::StringFieldReader<ReadFailed>;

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
        corner.x = fields.field<std::int32_t>("x");
        corner.label = fields.field<QString>("label");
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
        value.flag = fields.field<bool>("flag");
        value.text = fields.field<QString>("text");
        value.i8 = fields.field<std::int8_t>("i8");
        value.i16 = fields.field<std::int16_t>("i16");
        value.i32 = fields.field<std::int32_t>("i32");
        value.i64 = fields.field<std::int64_t>("i64");
        value.word = fields.field<long>("word");
        value.u8 = fields.field<std::uint8_t>("u8");
        value.u16 = fields.field<std::uint16_t>("u16");
        value.u32 = fields.field<std::uint32_t>("u32");
        value.u64 = fields.field<std::uint64_t>("u64");
        value.uword = fields.field<unsigned long>("uword");
        value.f = fields.field<float>("f");
        value.d = fields.field<double>("d");
        value.corner = fields.field<Corner>("corner");
        value.sizes = fields.field<std::vector<std::uint16_t>>("sizes");
        value.caption = fields.optionalField<QString>("caption");
        value.color = fields.optionalField<corvane::CRVColor>("color");
        value.gradient = fields.optionalField<corvane::CRVGradientSettings>("gradient");
        return fields.result(value);
    }
};

// The pictures a settings string names, as files that give no picture: no file is read.
corvane::LoadedPictures withoutPictureFiles(const QString& text)
{
    corvane::LoadedPictures loaded;
    for (const QUrl& file : corvane::CRVSettings::pictureFiles({{QStringLiteral("Settings"), text}}))
        loaded.insert(file, corvane::CRVImage{QImage(), std::string("not read here")});
    return loaded;
}

// What a settings object of the default look writes once it took what the text gave; none when
// the text does not read.
std::optional<QString> settingsTaken(const QString& text)
{
    const auto decoded = corvane::CRVSettings::fromString(text, withoutPictureFiles(text));
    if (!decoded) return std::nullopt;
    corvane::CRVSettings target;
    (*decoded)->applyDecodedKeys(target);
    return target.toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Values left out of a written text are logged; the system log need not hear of each one.
    wren::AppLogger::setLevel(wren::LogLevel::severe);
    // The settings object lays out fonts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)corvane::StringDecoder::decode<std::vector<Corner>>(text);
    (void)corvane::StringDecoder::decode<std::optional<double>>(text);

    // The first writing leaves out what would not read back; from then on the text is fixed.
    if (const auto read = corvane::StringDecoder::decode<Everything>(text)) {
        const QString written = corvane::StringEncoder::encode(*read);
        const auto reread = corvane::StringDecoder::decode<Everything>(written);
        if (!reread) std::abort();
        if (corvane::StringEncoder::encode(*reread) != written) std::abort();
    }
    // A settings object's text reads back; gradient stops are read in single precision, so the
    // text is fixed from its second writing on.
    if (const auto written = settingsTaken(text)) {
        const auto second = settingsTaken(*written);
        if (!second) std::abort();
        const auto third = settingsTaken(*second);
        if (!third || *third != *second) std::abort();
    }
    return 0;
}
