/*
 * Turns stored annotation attributes into an object the editors can change, and back into
 * attributes. Font changes go through setters that store the value, emit the property's signal and
 * then run the callback, while the other fields are plain data and change silently. Text
 * measurement and the conversion back build their font with the same method, so both see the same
 * name, size and colour.
 */
#include "Corvane/settings/AnnotationSettings.h"

#include "Corvane/services/Preference.h"
#include "Corvane/settings/ColorHelpers.h"
#include "Corvane/settings/SettingsTime.h"
#include "CorvaneCore/imaging/AnnotationsEngine.h"
#include "CorvaneCore/model/coding/EnumText.h"

#include <QFontDatabase>

namespace corvane {

namespace {

// The system's own colours, for a remembered name that the colour list does not have.
constexpr RgbaColor systemClear{0, 0, 0, 0};
constexpr RgbaColor systemBlue{0, 0, 1, 1};
constexpr RgbaColor systemBlack{0, 0, 0, 1};

} // namespace

AnnotationSettings::AnnotationSettings(QString typeName, std::vector<double> coordinates, QMap<QString, QString> texts)
    : type(std::move(typeName)), values(std::move(coordinates)), properties(std::move(texts))
{
}

AnnotationSettings::AnnotationSettings(const AnnotationAttributes& attributes)
    : AnnotationSettings(QString::fromUtf8(toText(attributes.type)), attributes.values, {})
{
    for (const auto& [key, value] : attributes.properties) properties.insert(QString::fromStdString(key), QString::fromStdString(value));
    startTime = settingsTime(attributes.start);
    duration = settingsTime(attributes.duration);
    strokeWidth = attributes.borderAttributes.width;
    strokeColor = attributes.borderAttributes.color.rgba;
    fillColor = attributes.color.rgba;
    text = QString::fromStdString(attributes.text);
    // The font fields are assigned directly, not through their setters, so construction emits no
    // signal.
    fontName_ = QString::fromStdString(attributes.font.name);
    fontSize_ = attributes.font.size;
    fontColor_ = attributes.font.color.rgba;
}

// The setters run before the caller has the object, so no onFontChanges is set yet and none is
// called.
std::shared_ptr<AnnotationSettings> AnnotationSettings::makeText(const QString& text, double x, double y)
{
    auto annotation = std::make_shared<AnnotationSettings>(QStringLiteral("text"), std::vector<double>{x, y}, QMap<QString, QString>{});
    annotation->text = text;
    annotation->setFontName(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    annotation->setFontSize(13);
    annotation->applyLastUsedColors();
    return annotation;
}

// The value is stored first, so slots and the callback that read fontName() get the new name.
// There is no comparison with the old one: setting the same name again still notifies.
void AnnotationSettings::setFontName(const QString& name)
{
    fontName_ = name;
    emit fontNameChanged();
    fontDidChange();
}

void AnnotationSettings::setFontSize(double size)
{
    fontSize_ = size;
    emit fontSizeChanged();
    fontDidChange();
}

void AnnotationSettings::setFontColor(const RgbaColor& color)
{
    fontColor_ = color;
    emit fontColorChanged();
    fontDidChange();
}

void AnnotationSettings::fontDidChange()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (onFontChanges) onFontChanges(*this);
}

void AnnotationSettings::applyLastUsedColors()
{
    const CorvaneColorList list = CorvaneColorList::makeDefault();
    // The lookup is by exact, case-sensitive name: "Red" is found, but "red" is not and would give
    // a clear stroke here, a blue fill or black text below.
    strokeColor = list.color(Preferences::lastStrokeColorName().value()).value_or(systemClear);
    fillColor = list.color(Preferences::lastFillColorName().value()).value_or(systemBlue);
    setFontColor(list.color(Preferences::lastTextColorName().value()).value_or(systemBlack));
}

AnnotationAttributes AnnotationSettings::annotationAttributes() const
{
    AnnotationAttributes attributes;
    // A type text that matches no annotation type, such as "Line" for "line", becomes none, while
    // the other fields are still copied.
    attributes.type = fromText<AnnotationType>(type.toStdString()).value_or(AnnotationType::none);
    attributes.start = modelTime(startTime);
    attributes.duration = modelTime(duration);
    attributes.values = values;
    attributes.text = text.toStdString();
    attributes.font = fontAttributes();
    attributes.borderAttributes.color = Color(strokeColor);
    attributes.borderAttributes.width = strokeWidth;
    attributes.color = Color(fillColor);
    for (auto [key, value] : properties.asKeyValueRange()) attributes.properties.emplace(key.toStdString(), value.toStdString());
    return attributes;
}

Font AnnotationSettings::fontAttributes() const
{
    // Only three members are set; the rest of the Font keeps its defaults.
    Font font;
    font.name = fontName().toStdString();
    font.size = fontSize();
    font.color = Color(fontColor());
    return font;
}

QRectF AnnotationSettings::textRect() const
{
    // Guards the two index reads below: values of {10} return the empty rectangle, while {10, 20,
    // 5} measures from (10, 20) and ignores the 5.
    if (values.size() < 2) return {};
    const auto string = AnnotationsEngine::attributedString(text.toStdString(), fontAttributes());
    if (!string) return {};
    const ImageRect frame = AnnotationsEngine::textFrame(*string, ImagePoint{values[0], values[1]});
    return {frame.x, frame.y, frame.width, frame.height};
}

} // namespace corvane
