/*
 * Pins down how the small value types of the model are read from JSON, written back and converted.
 * Most tests push a text through decodeJsonText and compare the value, or the kind and path of the
 * error, then encode a value and compare the JSON. The types differ in how strict they are: an
 * image reads unsuitable input as no picture, while fonts, times, paddings and enumerations report
 * an error. The image tests also use real files and a loopback server, whose connection count
 * shows whether reading a text touched the network.
 */
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/LogoAttributes.h"
#include "CorvaneCore/model/values/Font.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"
#include "CorvaneCore/model/values/ValueUnit.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// ---- Image ----

// A small picture whose pixels all differ, fully opaque or fully clear so that they survive any
// pixel format exactly.
QImage samplePicture()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255),
                           qRgba(10, 20, 30, 255), qRgba(0, 0, 0, 0),    qRgba(255, 255, 255, 255)};
    // Fills row by row: index 4 lands at x = 1, y = 1, which makes that pixel the clear one.
    for (int index = 0; index < 6; ++index) image.setPixel(index % 3, index / 3, pixels[index]);
    return image;
}

void expectSamplePixels(const Image& image)
{
    // A failed ASSERT leaves this helper but not the calling test; here it keeps the lines below
    // from reaching into a picture that is not there.
    ASSERT_TRUE(image.hasPicture());
    // Brought to the format of the expected picture first, since a decoder may hand back another
    // one and pixels are compared as plain ARGB values.
    const QImage picture = image.picture->convertToFormat(QImage::Format_ARGB32);
    const QImage expected = samplePicture();
    ASSERT_EQ(picture.size(), expected.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST(ImageJson, NoPictureIsAnEmptyObjectAndReadsBack)
{
    EXPECT_EQ(*jsonString(Image()), "{}");
    EXPECT_FALSE(Image(QImage()).hasPicture());
    Image emptied;
    // The member is set here but holds a null QImage, so hasPicture has to look at the image
    // itself and not just at whether the member has a value.
    emptied.picture = QImage();
    EXPECT_FALSE(emptied.hasPicture());
    EXPECT_EQ(*jsonString(emptied), "{}");
    // Forms that are no picture text still read successfully, so a record does not fail because of
    // its image.
    for (const char* text : {"{}", "null", "12", "\"\"", "[]", "true"}) {
        const auto image = decodeJsonText<Image>(text);
        ASSERT_TRUE(image.has_value()) << text;
        EXPECT_FALSE(image->hasPicture()) << text;
    }
}

TEST(ImageJson, PixelsSurviveBase64Png)
{
    const auto json = encodeValue(Image(samplePicture()));
    ASSERT_TRUE(json.has_value());
    ASSERT_TRUE(json->is_string());
    const auto& text = json->get_ref<const std::string&>();
    // The reader refuses base64 with line breaks, so a writer that wrapped its lines would produce
    // text that could not be read back.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // These eight bytes are the signature that opens a PNG file.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(text)).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    expectSamplePixels(*decodeJson<Image>(*json));
}

TEST(ImageFromString, ReadsThePictureOfAFileUrl)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The space becomes %20 in the encoded URL, so the picture is found only if the path is
    // decoded again before the file is opened.
    const QString path = folder.filePath("logo with space.png");
    ASSERT_TRUE(samplePicture().save(path, "PNG"));

    const std::string url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString();
    expectSamplePixels(Image::fromString(url));
    expectSamplePixels(*decodeJson<Image>(Json(url)));
    // A file URL may name localhost as its host and still mean this machine; the same path with
    // another host is refused in a later test.
    expectSamplePixels(Image::fromString("file://localhost" + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toStdString()));
}

// A record may come from anyone: reading one never connects anywhere, even for a picture that a
// server would answer with.
TEST(ImageFromString, NeverFetchesAPictureOverTheNetwork)
{
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(samplePicture().save(&buffer, "PNG"));
    testing::LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    // The server really offers a valid picture at this address, so an empty result below cannot be
    // blamed on a missing resource.
    server.serve("/logo.png", 200, png.toStdString());
    const std::string url = server.url("/logo.png");

    EXPECT_FALSE(Image::fromString(url).hasPicture());
    // The unusable address costs the record only its picture: decoding succeeds and the
    // neighbouring scale is kept.
    const auto logo = decodeJsonText<LogoAttributes>(R"({"logo":")" + url + R"(","scale":2})");
    ASSERT_TRUE(logo.has_value());
    EXPECT_FALSE(logo->hasLogoImage());
    EXPECT_EQ(logo->scale, 2);
    EXPECT_FALSE(Image::fromString("https://127.0.0.1:" + std::to_string(server.port()) + "/logo.png").hasPicture());
    // Counting connections is stricter than checking for an empty image, since an attempt that
    // connected and then failed would show up here as well.
    EXPECT_EQ(server.connectionCount(), 0);
}

// Reading a record never reaches out through any other scheme either, and never opens anything
// but a regular file.
TEST(ImageFromString, OpensNoOtherSchemeNorAnythingButRegularFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("logo.png");
    ASSERT_TRUE(samplePicture().save(path, "PNG"));
    // Nothing is served: it is enough that a connection attempt would be counted.
    testing::LoopbackHttpServer listener;
    ASSERT_NE(listener.port(), 0);
    const std::string port = std::to_string(listener.port());
    // Readable as it stands, so the texts built from it are refused for their prefix or their line
    // break and not for their content.
    const std::string base64 = encodeValue(Image(samplePicture()))->get<std::string>();

    // The file URLs with a foreign host end in the path of an existing PNG, so the host alone
    // rules them out. Reading /dev/zero to its end would never finish, which is why the kind of
    // file matters before its content does. The folder exists too, but is not a regular file.
    const std::vector<std::string> texts{
        "ftp://127.0.0.1:" + port + "/logo.png",
        "gopher://127.0.0.1:" + port + "/logo.png",
        "file://127.0.0.1:" + port + path.toStdString(),
        "file://remote" + path.toStdString(),
        "data:image/png;base64," + base64,
        path.toStdString(), // a plain path is not a URL
        "not a picture",
        "file:///dev/zero",
        "file://" + folder.path().toStdString(),
        base64.substr(0, 20) + "\n" + base64.substr(20), // strict base64: no line breaks
        "aGVsbG8=",                                      // base64, but not PNG
    };
    for (const auto& text : texts) EXPECT_FALSE(Image::fromString(text).hasPicture()) << text;
    EXPECT_EQ(listener.connectionCount(), 0);
}

// ---- Font ----

TEST(FontJson, MissingKeysKeepTheDefaults)
{
    const Font font = *decodeJsonText<Font>("{}");
    EXPECT_EQ(font.name, "");
    EXPECT_EQ(font.size, 0);
    EXPECT_EQ(font.color.hexString(), "#000000FF");
    EXPECT_TRUE(font.traits.empty());

    // A null counts like a missing key, so the name keeps its default while the size beside it is
    // read.
    const Font sized = *decodeJsonText<Font>(R"({"size": 24, "name": null})");
    EXPECT_EQ(sized.name, "");
    EXPECT_EQ(sized.size, 24);
    EXPECT_EQ(sized.color.hexString(), "#000000FF");
    EXPECT_EQ(Font::ofSize(16).size, 16);
}

TEST(FontJson, WritesAllFourKeys)
{
    const Json json = *encodeValue(Font());
    EXPECT_EQ(json, Json::parse(R"({"name": "", "size": 0, "color": "#000000FF", "traits": []})"));
    auto it = json.begin();
    // Also fixes the order in which the keys are written, by walking the object from its first
    // key.
    for (const char* key : {"name", "size", "color", "traits"}) EXPECT_EQ((it++).key(), key);

    // Two details must survive the round trip: the traits keep their given order, italic before
    // bold, and a colour given without alpha comes back as fully opaque.
    Font font{"Menlo-Bold", 12.5, Color::hex("#FF0000"), {FontTrait::italic, FontTrait::bold}};
    const Font read = *decodeJson<Font>(*encodeValue(font));
    EXPECT_EQ(read.name, "Menlo-Bold");
    EXPECT_EQ(read.size, 12.5);
    EXPECT_EQ(read.color.hexString(), "#FF0000FF");
    EXPECT_EQ(read.traits, (std::vector{FontTrait::italic, FontTrait::bold}));
}

TEST(FontJson, WrongFormsFail)
{
    // A text of the right JSON type that names no known trait is corrupted data, reported at its
    // array index; a value of the wrong type is a mismatch at its key. An error in the outermost
    // value has no key and gets a phrase as its path.
    const struct {
        const char* text;
        DecodingErrorKind kind;
        std::string path;
    } cases[] = {
        {R"({"traits": ["Bold"]})", DecodingErrorKind::dataCorrupted, "traits[0]"},
        {R"({"traits": "bold"})", DecodingErrorKind::typeMismatch, "traits"},
        {R"({"color": 0})", DecodingErrorKind::typeMismatch, "color"},
        {R"({"size": "12"})", DecodingErrorKind::typeMismatch, "size"},
        {R"("Menlo")", DecodingErrorKind::typeMismatch, "the top level"},
    };
    for (const auto& [text, kind, path] : cases) {
        const auto font = decodeJsonText<Font>(text);
        ASSERT_FALSE(font.has_value()) << text;
        EXPECT_EQ(font.error().kind, kind) << text;
        EXPECT_EQ(font.error().pathText(), path) << text;
    }
}

// ---- MediaTime ----

TEST(MediaTimeJson, ValueIsRequiredAndTimeScaleDefaultsToOne)
{
    EXPECT_EQ(*decodeJsonText<MediaTime>(R"({"value": 600})"), (MediaTime{600, 1}));
    const MediaTime sixtieth = *decodeJsonText<MediaTime>(R"({"value": 1, "timeScale": 60})");
    EXPECT_DOUBLE_EQ(sixtieth.seconds(), 1.0 / 60);
    // A null time scale falls back to 1 just as a missing one does, unlike a null value, which is
    // an error of its own kind below.
    EXPECT_EQ(*decodeJsonText<MediaTime>(R"({"value": 2.5, "timeScale": null})"), (MediaTime{2.5, 1}));

    // The two failures are kept apart: an absent key is keyNotFound, a key that holds null is
    // valueNotFound.
    EXPECT_EQ(decodeJsonText<MediaTime>("{}").error().kind, DecodingErrorKind::keyNotFound);
    EXPECT_EQ(decodeJsonText<MediaTime>(R"({"value": null})").error().kind, DecodingErrorKind::valueNotFound);
    EXPECT_EQ(*encodeValue(MediaTime{1.5, 600}), Json::parse(R"({"value": 1.5, "timeScale": 600})"));
    EXPECT_EQ(MediaTime::zero(), (MediaTime{0, 1}));
    EXPECT_EQ(MediaTime(), MediaTime::zero());
}

// A time scale of zero or less has no seconds; it used to be read and divide by zero later.
TEST(MediaTimeJson, TimeScaleMustBeAPositive32BitInteger)
{
    // 2147483648 is one more than the largest signed 32-bit integer; the largest itself is
    // accepted at the end of this test.
    for (const char* text : {R"({"value": 1, "timeScale": 0})", R"({"value": 1, "timeScale": -600})",
                             R"({"value": 1, "timeScale": 2147483648})", R"({"value": 1, "timeScale": 1.5})"}) {
        const auto time = decodeJsonText<MediaTime>(text);
        ASSERT_FALSE(time.has_value()) << text;
        EXPECT_EQ(time.error().kind, DecodingErrorKind::dataCorrupted) << text;
        EXPECT_EQ(time.error().pathText(), "timeScale") << text;
    }
    // A string is the wrong type altogether, so this is a mismatch and not a number out of range.
    EXPECT_EQ(decodeJsonText<MediaTime>(R"({"value": 1, "timeScale": "600"})").error().kind,
              DecodingErrorKind::typeMismatch);
    EXPECT_TRUE(decodeJsonText<MediaTime>(R"({"value": 1, "timeScale": 2147483647})").has_value());
}

TEST(MediaTimeConversion, TruncatesTowardZero)
{
    // The value loses its fraction before the time scale applies: 1201.7 over 600 becomes 1201
    // over 600. The negative case tells truncation from rounding down, which would give -3 for
    // -2.9.
    const struct {
        MediaTime time;
        RationalTime expected;
    } cases[] = {
        {{2.9, 1}, {2, 1}},
        {{-2.9, 1}, {-2, 1}},
        {{1.5, 1}, {1, 1}},
        {{1201.7, 600}, {1201, 600}},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(time.cmTime(), expected) << time.value;
        EXPECT_DOUBLE_EQ(time.seconds(), expected.seconds()) << time.value;
    }
    // The seconds come from the truncated time, so 2.9 over 1 is 2 seconds and not 2.9.
    EXPECT_EQ((MediaTime{2.9, 1}).seconds(), 2.0);
}

TEST(MediaTimeConversion, NumbersWithoutA64BitTruncationGiveTheInvalidTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 9223372036854775808 is 2 to the power 63, one past the largest 64-bit integer. The last two
    // have a harmless value but a time scale that is not positive, which can be built in code
    // although JSON refuses it.
    for (const MediaTime time : {MediaTime{1e300, 600}, MediaTime{-1e300, 1}, MediaTime{nan, 1},
                                 MediaTime{infinity, 1}, MediaTime{9223372036854775808.0, 1}, MediaTime{5, 0},
                                 MediaTime{5, -1}}) {
        EXPECT_FALSE(time.cmTime().isValid()) << time.value << " over " << time.timeScale;
        EXPECT_TRUE(std::isnan(time.seconds()));
    }
    // Reading accepts the number, because the value may be any finite double; only the conversion
    // yields an invalid time. Callers therefore have to check validity even for times that decoded
    // well.
    const MediaTime huge = *decodeJsonText<MediaTime>(R"({"value": 1e300, "timeScale": 600})");
    EXPECT_FALSE(huge.cmTime().isValid());
    // The negative limit itself still fits, so the range is closed below and open above.
    EXPECT_EQ((MediaTime{-9223372036854775808.0, 1}).cmTime().value, std::numeric_limits<std::int64_t>::min());
}

// ---- Padding ----

double horizontalOf(const Padding& padding) { return padding.horizontal(); }

TEST(PaddingValue, NumberIsAllFourSides)
{
    // Relies on the implicit conversion from a number; making that constructor explicit would
    // break this line and the call to horizontalOf(3), where 3 on each side gives 3 + 3 = 6.
    const Padding ten = 10;
    EXPECT_EQ(ten, Padding(10, 10, 10, 10));
    const Padding half = 0.5;
    EXPECT_EQ(half, Padding(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(horizontalOf(3), 6);

    // The order is top, leading, bottom, trailing, so horizontal is 2 + 4 = 6 and vertical is 1 +
    // 3 = 4.
    const Padding padding{1, 2, 3, 4};
    EXPECT_EQ(padding.horizontal(), 6);
    EXPECT_EQ(padding.vertical(), 4);
    EXPECT_EQ(Padding::zero(), Padding());
    const Padding notANumber = std::numeric_limits<double>::quiet_NaN();
    // Equality compares the sides as floating-point numbers, and NaN is unequal even to itself.
    EXPECT_FALSE(notANumber == notANumber);
}

TEST(PaddingJson, MissingSidesAreZeroAndAllFourAreWritten)
{
    EXPECT_EQ(*decodeJsonText<Padding>("{}"), Padding::zero());
    EXPECT_EQ(*decodeJsonText<Padding>(R"({"top": 5})"), Padding(5, 0, 0, 0));
    // Keys may come in any order, and the unknown "left" is ignored instead of standing in for
    // "leading".
    EXPECT_EQ(*decodeJsonText<Padding>(R"({"trailing": 4, "bottom": 3, "leading": 2, "top": 1, "left": 9})"),
              Padding(1, 2, 3, 4));
    EXPECT_EQ(*encodeValue(Padding(5, 0, 0, 0)), Json::parse(R"({"top": 5, "leading": 0, "bottom": 0, "trailing": 0})"));
    EXPECT_EQ(decodeJsonText<Padding>(R"({"top": "5"})").error().kind, DecodingErrorKind::typeMismatch);
    // The one-number shorthand exists in code but not in JSON, where a padding has to be an
    // object.
    EXPECT_EQ(decodeJsonText<Padding>("10").error().kind, DecodingErrorKind::typeMismatch);
}

// ---- Position and ValueUnit ----

TEST(PositionText, ListsTheNineCasesInStoredOrder)
{
    // The bottom row comes before the middle one, so middleCenter is at index 7 and not 4. Code
    // that treats the index as a grid cell would pick the wrong place.
    const std::vector<std::string_view> texts{"topLeft",    "topCenter",    "topRight",   "bottomLeft", "bottomCenter",
                                              "bottomRight", "middleLeft", "middleCenter", "middleRight"};
    const auto cases = allCases<Position>();
    ASSERT_EQ(cases.size(), texts.size());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        EXPECT_EQ(toText(cases[index]), texts[index]);
        EXPECT_EQ(*decodeJson<Position>(Json(texts[index])), cases[index]);
    }
    EXPECT_EQ(*decodeJsonText<Position>("\"middleCenter\""), cases[7]);
    EXPECT_EQ(*jsonString(Position::bottomRight), "\"bottomRight\"");
}

// Gives nullopt when the text decodes, so a text that is wrongly accepted shows up as a failed
// comparison instead of a read of an error that does not exist.
template <class T>
std::optional<DecodingErrorKind> failureKind(std::string_view text)
{
    const auto value = decodeJsonText<T>(text);
    if (value) return std::nullopt;
    return value.error().kind;
}

TEST(EnumerationText, OtherTextsFail)
{
    // Matching is exact and case-sensitive: a near miss is still a string, hence corrupted data,
    // while a number or null is a type mismatch.
    EXPECT_EQ(failureKind<Position>("\"center\""), DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(failureKind<Position>("\"MiddleCenter\""), DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(failureKind<Position>("7"), DecodingErrorKind::typeMismatch);
    EXPECT_EQ(failureKind<ValueUnit>("\"proportional\""), DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(failureKind<ValueUnit>("\"Pixel\""), DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(failureKind<ValueUnit>("null"), DecodingErrorKind::typeMismatch);
}

TEST(ValueUnitText, KeepsTheStoredSpelling)
{
    // The double n belongs to the stored format. Correcting it in the enumeration's text would
    // leave records that hold this spelling unreadable.
    EXPECT_EQ(*decodeJsonText<ValueUnit>("\"proportionnal\""), ValueUnit::proportionnal);
    EXPECT_EQ(*decodeJsonText<ValueUnit>("\"pixel\""), ValueUnit::pixel);
    EXPECT_EQ(*jsonString(ValueUnit::proportionnal), "\"proportionnal\"");
    EXPECT_EQ(fromText<ValueUnit>("proportional"), std::nullopt);
}

} // namespace
} // namespace corvane
