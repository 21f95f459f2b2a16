#include "Corvane/scripting/CRVSettings.h"

#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/CRVGradientSettings.h"
#include "Corvane/scripting/CRVImage.h"
#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/StringCoding.h"
#include "Corvane/scripting/StringDecodingError.h"
#include "Corvane/scripting/StringEncoder.h"
#include "Corvane/settings/GradientSettings.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "commons/logging/AppLogger.h"

#include <QLocale>
#include <QPointF>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>

namespace corvane {
namespace {

using ScriptedSettingsKeys = CRVSettings::CodingKeys;

constexpr int updateLogLine = 79;

// How each key's value is written and read.
enum class SettingsValueForm {
    flag,
    number,
    whole,
    text,
    point,
    colour,
    image,
    gradient,
    gradientAngle,
    gradientType,
    none
};

SettingsValueForm settingsValueForm(ScriptedSettingsKeys key)
{
    using enum SettingsValueForm;
    switch (key) {
    case ScriptedSettingsKeys::drawBackground:
    case ScriptedSettingsKeys::drawWindow:
    case ScriptedSettingsKeys::drawLogo:
    case ScriptedSettingsKeys::imageDrawShadow:
    case ScriptedSettingsKeys::imageApplyPerspective:
    case ScriptedSettingsKeys::windowDrawButtons:
    case ScriptedSettingsKeys::windowUsesThemeColor: return flag;
    case ScriptedSettingsKeys::imageSize:
    case ScriptedSettingsKeys::textFontName:
    case ScriptedSettingsKeys::textThemeName:
    case ScriptedSettingsKeys::textLanguageName:
    case ScriptedSettingsKeys::backgroundType: return text;
    case ScriptedSettingsKeys::textContentPadding:
    case ScriptedSettingsKeys::textFontSize:
    case ScriptedSettingsKeys::imageContentPadding:
    case ScriptedSettingsKeys::imageShadowSize:
    case ScriptedSettingsKeys::imageShadowAngle:
    case ScriptedSettingsKeys::imageShadowBlur:
    case ScriptedSettingsKeys::imageCornerRadius:
    case ScriptedSettingsKeys::imageBorderWidth:
    case ScriptedSettingsKeys::imageRotation:
    case ScriptedSettingsKeys::logoPadding:
    case ScriptedSettingsKeys::logoScale:
    case ScriptedSettingsKeys::backgroundCornerRadius:
    case ScriptedSettingsKeys::backgroundBorderWidth: return number;
    case ScriptedSettingsKeys::logoPosition: return whole;
    case ScriptedSettingsKeys::imagePerspectivePoint: return point;
    case ScriptedSettingsKeys::imageShadowColor:
    case ScriptedSettingsKeys::imageBorderColor:
    case ScriptedSettingsKeys::backgroundBorderColor:
    case ScriptedSettingsKeys::backgroundColor:
    case ScriptedSettingsKeys::windowColor: return colour;
    case ScriptedSettingsKeys::logoImage:
    case ScriptedSettingsKeys::backgroundImage: return image;
    case ScriptedSettingsKeys::backgroundGradientSettings: return gradient;
    case ScriptedSettingsKeys::backgroundGradientSettingsAngle: return gradientAngle;
    case ScriptedSettingsKeys::backgroundGradientSettingsType: return gradientType;
    case ScriptedSettingsKeys::drawOverlay:
    case ScriptedSettingsKeys::overlayImage:
    case ScriptedSettingsKeys::overlayShapes:
    case ScriptedSettingsKeys::overlayBackColor:
    case ScriptedSettingsKeys::overlayFirstInnerShapeCornerRadius: return none;
    }
    return none;
}

QString settingsKeyText(ScriptedSettingsKeys key) { return QString::fromLatin1(CRVSettings::text(key)); }
// The property of the settings object that carries the key (std::string_view texts are literals).
const char* settingsPropertyName(ScriptedSettingsKeys key) { return CRVSettings::text(key).data(); }

// A coordinate of the point text: its shortest text that reads back ("2", "0.5", "1e-05").
QString pointCoordinateText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// "{x, y}", two coordinates between braces separated by a comma and a space.
QString settingsPointText(const QPointF& point)
{
    return QStringLiteral("{") + pointCoordinateText(point.x()) + QStringLiteral(", ") +
        pointCoordinateText(point.y()) + QStringLiteral("}");
}

// The inverse of the point text: two numbers separated by a comma, in one pair of braces, with
// white space around each. The braces and the white space may be missing; anything else (a
// coordinate that is no number, one or three coordinates, braces within) is no point.
std::optional<QPointF> settingsPointFromText(const QString& text)
{
    QStringView inner = QStringView(text).trimmed();
    if (inner.startsWith(u'{')) inner = inner.sliced(1);
    if (inner.endsWith(u'}')) inner.chop(1);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0) return std::nullopt;
    bool readX = false;
    bool readY = false;
    const double x = QLocale::c().toDouble(inner.first(comma).trimmed(), &readX);
    const double y = QLocale::c().toDouble(inner.sliced(comma + 1).trimmed(), &readY);
    if (!readX || !readY) return std::nullopt;
    return QPointF(x, y);
}

bool isBackgroundType(const QString& text)
{
    return text == u"color" || text == u"gradient" || text == u"image" || text == u"dynamic";
}

// Stores a changed copy of the background gradient: the settings object notices a new gradient
// only when another object is stored, and a gradient object may be held elsewhere too.
void changeBackgroundGradient(SettingsObject& settings, const std::function<void(GradientSettings&)>& change)
{
    const auto& current = settings.backgroundGradientSettings();
    if (!current) return;
    auto changed = current->copy();
    change(changed->settings);
    settings.setBackgroundGradientSettings(std::move(changed));
}

std::unexpected<SettingsStringError> unreadableSettingsValue(const DecodingError& error)
{
    return std::unexpected(SettingsStringError{SettingsStringError::Code::unreadableValue, error});
}

// Whether a drawing can turn by the angle: the renderer takes degrees times pi (a perspective
// point's unit is 20 degrees), which past the largest number is no angle at all.
bool isDrawableAngle(double degrees) { return std::isfinite(degrees * std::numbers::pi); }

// Whether a padding leaves room for a picture: past it, the padding alone (on both sides of both
// edges) makes a canvas of more pixels than a snapshot may have, whatever its content. The record
// holds the text's padding twice over.
bool isDrawablePadding(ScriptedSettingsKeys key, double padding)
{
    const double recorded = key == ScriptedSettingsKeys::textContentPadding ? 2 * padding : padding;
    const double side = 2 * std::fabs(recorded);
    return side * side <= maximumCanvasArea;
}

bool isPadding(ScriptedSettingsKeys key)
{
    return key == ScriptedSettingsKeys::textContentPadding || key == ScriptedSettingsKeys::imageContentPadding;
}

// A text that reads but that no document could store: refused as it is read, since every save of
// a document given the look would fail.
std::unexpected<SettingsStringError> unstorableSettingsValue(const StringKeyedDecodingContainer& fields,
                                                             const QString& name)
{
    const CodingPath path = appending(fields.codingPath(), CodingKey{name, std::nullopt});
    return std::unexpected(SettingsStringError{SettingsStringError::Code::unstorableValue, stringDecodingError(path)});
}

// A number that reads but would leave the look undrawable: refused as it is read, since every
// export of a look given it would fail.
std::unexpected<SettingsStringError> undrawableSettingsValue(const StringKeyedDecodingContainer& fields,
                                                             const QString& name)
{
    const CodingPath path = appending(fields.codingPath(), CodingKey{name, std::nullopt});
    return std::unexpected(SettingsStringError{SettingsStringError::Code::undrawableValue, stringDecodingError(path)});
}

// Reads one present key into the settings object; false when the key is passed over (a colour
// that could not be made).
std::expected<bool, SettingsStringError> readSettingsKey(const StringKeyedDecodingContainer& fields,
                                                         ScriptedSettingsKeys key, SettingsObject& settings,
                                                         const LoadedPictures& loaded,
                                                         std::optional<std::string>& unusablePicture)
{
    const QString name = settingsKeyText(key);
    const char* property = settingsPropertyName(key);
    switch (settingsValueForm(key)) {
    case SettingsValueForm::flag: settings.setProperty(property, QVariant(*fields.decode<bool>(name))); return true;
    case SettingsValueForm::text: {
        const QString text = *fields.decode<QString>(name);
        // A background type other than the four is stored as "color"; every other text as it is.
        if (key != ScriptedSettingsKeys::backgroundType && !isWritableText(text.toStdString()))
            return unstorableSettingsValue(fields, name);
        if (key == ScriptedSettingsKeys::imageSize)
            settings.setImageSize(withoutEnclosingQuotes(text));
        else if (key == ScriptedSettingsKeys::backgroundType)
            settings.setBackgroundType(isBackgroundType(text) ? text : QStringLiteral("color"));
        else
            settings.setProperty(property, QVariant(text));
        return true;
    }
    case SettingsValueForm::number: {
        const auto number = fields.decode<double>(name);
        if (!number) return unreadableSettingsValue(number.error());
        // A size or angle that is not a finite number could be neither drawn nor saved: the
        // document given the look would be lost at its next save.
        if (!std::isfinite(*number)) {
            const CodingPath path = appending(fields.codingPath(), CodingKey{name, std::nullopt});
            return unreadableSettingsValue(stringDecodingError(path));
        }
        if (key == ScriptedSettingsKeys::imageRotation && !isDrawableAngle(*number))
            return undrawableSettingsValue(fields, name);
        if (isPadding(key) && !isDrawablePadding(key, *number)) return undrawableSettingsValue(fields, name);
        settings.setProperty(property, QVariant(*number));
        return true;
    }
    case SettingsValueForm::whole: {
        const auto number = fields.decode<long long>(name);
        if (!number) return unreadableSettingsValue(number.error());
        settings.setProperty(property, QVariant::fromValue(static_cast<qint64>(*number)));
        return true;
    }
    case SettingsValueForm::point: {
        const auto read = settingsPointFromText(*fields.decode<QString>(name));
        // As for a number: a coordinate that is no finite number could be neither drawn nor saved,
        // and what is no point would leave the look's point other than the script said.
        const QPointF point = read.value_or(QPointF(qQNaN(), qQNaN()));
        if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
            const CodingPath path = appending(fields.codingPath(), CodingKey{name, std::nullopt});
            return unreadableSettingsValue(stringDecodingError(path));
        }
        if (!isDrawableAngle(point.x() * 20) || !isDrawableAngle(point.y() * 20))
            return undrawableSettingsValue(fields, name);
        settings.setProperty(property, QVariant(point));
        return true;
    }
    case SettingsValueForm::colour: {
        const auto colour = fields.decode<CRVColor>(name);
        if (!colour) return unreadableSettingsValue(colour.error());
        if (!colour->color) return false;
        settings.setProperty(property, QVariant::fromValue(*colour->color));
        return true;
    }
    case SettingsValueForm::image: {
        const auto file = CRVImage::decodeFile(fields.superDecoder(name));
        if (!file) return std::unexpected(file.error());
        const CRVImage image = loadedPicture(loaded, *file);
        if (image.unusable && !unusablePicture) unusablePicture = image.unusable;
        settings.setProperty(property, QVariant::fromValue(image.image));
        return true;
    }
    case SettingsValueForm::gradient: {
        auto gradient = fields.decode<CRVGradientSettings>(name);
        if (!gradient)
            return std::unexpected(SettingsStringError{SettingsStringError::Code::malformedGradient, std::nullopt});
        if (!gradient->gradientSettingsObject) return false;
        settings.setBackgroundGradientSettings(std::move(gradient->gradientSettingsObject));
        return true;
    }
    case SettingsValueForm::gradientAngle: {
        const auto angle = fields.decode<unsigned long long>(name);
        if (!angle) return unreadableSettingsValue(angle.error());
        changeBackgroundGradient(settings, [&angle](GradientSettings& gradient) { gradient.angle = *angle; });
        return true;
    }
    case SettingsValueForm::gradientType: {
        const QString text = *fields.decode<QString>(name);
        const auto type = GradientSettings::gradientType(text).value_or(GradientSettings::GradientType::axial);
        changeBackgroundGradient(settings, [type](GradientSettings& gradient) { gradient.type = type; });
        return true;
    }
    case SettingsValueForm::none: return false;
    }
    return false;
}

void writeSettingsKey(StringKeyedEncodingContainer& fields, ScriptedSettingsKeys key, const SettingsObject& settings)
{
    const QString name = settingsKeyText(key);
    const QVariant value = settings.property(settingsPropertyName(key));
    switch (settingsValueForm(key)) {
    case SettingsValueForm::flag: fields.encode(value.toBool(), name); return;
    case SettingsValueForm::text: fields.encode(value.toString(), name); return;
    case SettingsValueForm::number: fields.encode(value.toDouble(), name); return;
    case SettingsValueForm::whole: fields.encode(static_cast<long long>(value.toLongLong()), name); return;
    case SettingsValueForm::point: fields.encode(settingsPointText(value.toPointF()), name); return;
    case SettingsValueForm::colour: fields.encode(CRVColor{value.value<RgbaColor>()}, name); return;
    case SettingsValueForm::image: fields.encode(CRVImage{value.value<QImage>(), std::nullopt}, name); return;
    case SettingsValueForm::gradient:
        fields.encode(CRVGradientSettings{settings.backgroundGradientSettings()}, name);
        return;
    case SettingsValueForm::gradientAngle:
    case SettingsValueForm::gradientType:
    case SettingsValueForm::none: return;
    }
}

// A value of the decoded object that is applied: anything but an empty picture or no gradient.
bool isAppliedSettingsValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QImage>()) return !value.value<QImage>().isNull();
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<GradientSettingsObject>>())
        return value.value<std::shared_ptr<GradientSettingsObject>>() != nullptr;
    return value.isValid();
}

} // namespace

void CRVSettings::encode(StringEncoderImpl& encoder) const
{
    auto fields = encoder.container();
    for (const CodingKey& key : codingKeys())
        if (key.written) writeSettingsKey(fields, key.key, *settingsObject_);
}

qsizetype CRVSettings::stringValueBound() const
{
    // Written as the string value is, but for the pictures, which would be written to files.
    KeyValueStore store;
    auto fields = StringEncoderImpl(store, {}).container();
    qsizetype pictures = 0;
    for (const CodingKey& key : codingKeys()) {
        if (!key.written) continue;
        if (settingsValueForm(key.key) != SettingsValueForm::image) {
            writeSettingsKey(fields, key.key, *settingsObject_);
            continue;
        }
        // "logoImage.relative=file:///…", and its ";".
        pictures += qsizetype(key.text.size()) + qsizetype(std::string_view(".relative=").size()) +
                    ScriptImageFiles::fileUrlLength() + 1;
    }
    return store.render().size() + pictures;
}

std::expected<void, AppleScriptError> CRVSettings::keepWithinLimit(const SnapshotSettings& before)
{
    if (stringValueBound() <= scriptTextLimits::settingsString) return {};
    settingsObject_->update(before);
    const QString text = QStringLiteral("The look would not fit a settings string of %1 characters.")
                             .arg(QLocale(QLocale::English).toString(scriptTextLimits::settingsString));
    return std::unexpected(AppleScriptError{AppleScriptError::Error::unableToProcess, text.toStdString()});
}

QString CRVSettings::toString() const { return StringEncoder::encode(*this); }

std::vector<QImage> CRVSettings::pictures() const
{
    std::vector<QImage> pictures;
    for (const ScriptedSettingsKeys key : {ScriptedSettingsKeys::logoImage, ScriptedSettingsKeys::backgroundImage})
        if (QImage picture = settingsObject_->property(settingsPropertyName(key)).value<QImage>(); !picture.isNull())
            pictures.push_back(std::move(picture));
    return pictures;
}

std::vector<QImage> CRVSettings::picturesWithoutFiles() const
{
    std::vector<QImage> pictures;
    for (const ScriptedSettingsKeys key : {ScriptedSettingsKeys::logoImage, ScriptedSettingsKeys::backgroundImage}) {
        const QImage picture = settingsObject_->property(settingsPropertyName(key)).value<QImage>();
        if (!ScriptImageFiles::hasFile(picture)) pictures.push_back(picture);
    }
    return pictures;
}

std::shared_ptr<const CRVSettings> CRVSettings::writtenValuesCopy() const
{
    auto copy = std::make_shared<CRVSettings>();
    for (const CodingKey& key : codingKeys())
        if (key.written) {
            const char* property = settingsPropertyName(key.key);
            copy->settingsObject_->setProperty(property, settingsObject_->property(property));
        }
    return copy;
}

std::expected<std::unique_ptr<CRVSettings>, SettingsStringError> CRVSettings::decode(StringDecoderImpl& decoder,
                                                                                     const LoadedPictures& loaded)
{
    auto decoded = std::make_unique<CRVSettings>();
    const StringKeyedDecodingContainer fields = decoder.container();
    for (const CodingKey& key : codingKeys()) {
        if (!key.read || !fields.contains(settingsKeyText(key.key))) continue;
        const auto taken =
            readSettingsKey(fields, key.key, *decoded->settingsObject_, loaded, decoded->unusablePicture);
        if (!taken) return std::unexpected(taken.error());
        if (*taken) decoded->decodedCodeingKeys.push_back(key.key);
    }
    return decoded;
}

std::expected<std::unique_ptr<CRVSettings>, SettingsStringError> CRVSettings::fromString(const QString& text,
                                                                                         const LoadedPictures& loaded)
{
    KeyValueStore store;
    store.parse(text);
    StringDecoderImpl decoder(store, {});
    return decode(decoder, loaded);
}

std::vector<QUrl> CRVSettings::pictureFiles(const ScriptArguments& arguments)
{
    std::vector<QUrl> files;
    if (const auto background = textArgument(arguments, QStringLiteral("BackgroundImageURL")))
        if (const auto file = localFileUrl(*background)) files.push_back(*file);
    if (const auto settingsString = textArgument(arguments, QStringLiteral("Settings")))
        std::ranges::copy(settingsStringPictureFiles(*settingsString), std::back_inserter(files));
    return files;
}

std::vector<QUrl> CRVSettings::settingsStringPictureFiles(const QString& settingsString)
{
    std::vector<QUrl> files;
    KeyValueStore store;
    store.parse(settingsString);
    const StringKeyedDecodingContainer fields = StringDecoderImpl(store, {}).container();
    for (const ScriptedSettingsKeys key : {ScriptedSettingsKeys::logoImage, ScriptedSettingsKeys::backgroundImage}) {
        if (!fields.contains(settingsKeyText(key))) continue;
        if (const auto file = CRVImage::decodeFile(fields.superDecoder(settingsKeyText(key)))) files.push_back(*file);
    }
    return files;
}

void CRVSettings::applyDecodedKeys(CRVSettings& target) const
{
    SettingsObject& to = *target.settingsObject_;
    const auto& gradient = settingsObject_->backgroundGradientSettings();
    for (const ScriptedSettingsKeys key : decodedCodeingKeys) {
        if (key == ScriptedSettingsKeys::backgroundGradientSettingsAngle) {
            if (gradient)
                changeBackgroundGradient(to, [&](GradientSettings& g) { g.angle = gradient->settings.angle; });
        } else if (key == ScriptedSettingsKeys::backgroundGradientSettingsType) {
            if (gradient) changeBackgroundGradient(to, [&](GradientSettings& g) { g.type = gradient->settings.type; });
        } else if (const QVariant value = settingsObject_->property(settingsPropertyName(key));
                   isAppliedSettingsValue(value)) {
            to.setProperty(settingsPropertyName(key), value);
        }
    }
}

std::expected<void, AppleScriptError> CRVSettings::setStringValue(const QString& text, const LoadedPictures& loaded)
{
    const auto decoded = fromString(text, loaded);
    if (!decoded) return {};
    // The picture is passed over and the rest taken; the log says why it was.
    if (const auto& unusable = (*decoded)->unusablePicture) wren::AppLogger::error(*unusable);
    const SnapshotSettings before = settingsObject_->snapshotSettings();
    (*decoded)->applyDecodedKeys(*this);
    return keepWithinLimit(before);
}

std::expected<void, AppleScriptError> CRVSettings::applySettingsArgument(const QString& settingsString,
                                                                        const LoadedPictures& loaded)
{
    const auto decoded = fromString(settingsString, loaded);
    if (!decoded) {
        if (decoded.error().code == SettingsStringError::Code::unreadableValue)
            wren::AppLogger::error(decoded.error(), "handleUpdateScriptCommand(_:)", updateLogLine);
        return std::unexpected(decoded.error().scriptError());
    }
    if (const auto& unusable = (*decoded)->unusablePicture)
        return std::unexpected(AppleScriptError{AppleScriptError::Error::unableToProcess, *unusable});
    (*decoded)->applyDecodedKeys(*this);
    return {};
}

} // namespace corvane
