/*
 * Wraps one JavaScriptCore context and converts between Qt and script strings. Property reads,
 * script evaluation and method calls pass their outcome through one check, which logs an exception
 * and turns it into undefined, so script errors reach callers as ordinary values. Values belong to
 * this context and must not be used after it is destroyed.
 */
#include "CorvaneCore/snapshot/JavaScriptContext.h"

#include "commons/logging/AppLogger.h"

#include <jsc/jsc.h>

#include <memory>
#include <type_traits>

namespace corvane {
namespace {

using ScriptString = std::unique_ptr<std::remove_pointer_t<JSStringRef>, decltype(&JSStringRelease)>;

// The length is passed explicitly, so embedded null characters survive. The returned pointer
// releases the script string when it goes out of scope.
ScriptString makeScriptString(const QString& text)
{
    return {JSStringCreateWithCharacters(text.utf16(), static_cast<size_t>(text.size())), &JSStringRelease};
}

// Copies the characters, so the result outlives the script string.
QString toQString(JSStringRef text)
{
    return QString(reinterpret_cast<const QChar*>(JSStringGetCharactersPtr(text)),
                   static_cast<qsizetype>(JSStringGetLength(text)));
}

} // namespace

JavaScriptContext::JavaScriptContext() : context_(JSGlobalContextCreate(nullptr)) {}

// JavaScriptCore reads its options when it initialises, so this has to run before the first
// context is created.
void JavaScriptContext::leaveOutOptimizingCompilers()
{
    jsc_options_set_boolean(JSC_OPTIONS_USE_DFG, FALSE);
    jsc_options_set_boolean(JSC_OPTIONS_USE_FTL, FALSE);
}

JavaScriptContext::~JavaScriptContext()
{
    // Unprotecting needs a live context, so it comes before the release.
    for (const auto object : protectedObjects_) JSValueUnprotect(context_, object);
    JSGlobalContextRelease(context_);
}

// Never returns null: a missing result without an exception also becomes undefined.
JSValueRef JavaScriptContext::checked(JSValueRef result, JSValueRef exception)
{
    if (!exception) return result ? result : JSValueMakeUndefined(context_);
    // The exception's own text; converting it must not report a second exception.
    JSValueRef ignored = nullptr;
    // The conversion can itself fail, for instance when toString throws; the log line then has no
    // text.
    const ScriptString text(JSValueToStringCopy(context_, exception, &ignored), &JSStringRelease);
    wren::AppLogger::debug(("jsContext exception: " + (text ? toQString(text.get()) : QString())).toStdString());
    return JSValueMakeUndefined(context_);
}

JSValueRef JavaScriptContext::evaluate(const QString& script)
{
    const auto source = makeScriptString(script);
    JSValueRef exception = nullptr;
    const auto result = JSEvaluateScript(context_, source.get(), nullptr, nullptr, 1, &exception);
    return checked(result, exception);
}

std::optional<JSObjectRef> JavaScriptContext::globalObject(const QString& name)
{
    const auto value = property(JSContextGetGlobalObject(context_), name);
    if (!JSValueIsObject(context_, value)) return std::nullopt;
    const auto object = JSValueToObject(context_, value, nullptr);
    if (!object) return std::nullopt;
    // The collector cannot see a handle stored on the heap, so the object is protected until the
    // destructor. Protection is counted, so asking twice for one object adds two entries and two
    // matching releases. Values from the other methods are not protected.
    JSValueProtect(context_, object);
    protectedObjects_.push_back(object);
    return object;
}

JSValueRef JavaScriptContext::property(JSValueRef value, const QString& name)
{
    if (!JSValueIsObject(context_, value)) return JSValueMakeUndefined(context_);
    JSValueRef exception = nullptr;
    const auto object = JSValueToObject(context_, value, &exception);
    if (!object) return checked(nullptr, exception);
    const auto key = makeScriptString(name);
    const auto result = JSObjectGetProperty(context_, object, key.get(), &exception);
    return checked(result, exception);
}

// Runs the method with the object as `this`. A member that is missing or not callable gives
// undefined, just like a method that returns undefined.
JSValueRef JavaScriptContext::call(JSObjectRef object, const QString& method,
                                   std::initializer_list<JSValueRef> arguments)
{
    const auto function = property(object, method);
    if (!JSValueIsObject(context_, function)) return JSValueMakeUndefined(context_);
    const auto functionObject = JSValueToObject(context_, function, nullptr);
    if (!functionObject || !JSObjectIsFunction(context_, functionObject)) return JSValueMakeUndefined(context_);
    JSValueRef exception = nullptr;
    const auto result = JSObjectCallAsFunction(context_, functionObject, object, arguments.size(),
                                               arguments.begin(), &exception);
    return checked(result, exception);
}

JSValueRef JavaScriptContext::string(const QString& text)
{
    const auto scriptText = makeScriptString(text);
    return JSValueMakeString(context_, scriptText.get());
}

JSValueRef JavaScriptContext::boolean(bool value)
{
    return JSValueMakeBoolean(context_, value);
}

bool JavaScriptContext::isUndefined(JSValueRef value) const
{
    return JSValueIsUndefined(context_, value);
}

// Accepts only a real boolean; conversion alone would also take 1 or a non-empty string for true.
bool JavaScriptContext::isTrue(JSValueRef value) const
{
    return JSValueIsBoolean(context_, value) && JSValueToBoolean(context_, value);
}

std::optional<QString> JavaScriptContext::stringForm(JSValueRef value)
{
    // Converting these would give the texts "undefined" and "null".
    if (JSValueIsUndefined(context_, value) || JSValueIsNull(context_, value)) return std::nullopt;
    JSValueRef exception = nullptr;
    const ScriptString text(JSValueToStringCopy(context_, value, &exception), &JSStringRelease);
    if (!text) {
        checked(nullptr, exception);
        return std::nullopt;
    }
    return toQString(text.get());
}

// All or nothing: ["a", "b"] gives both strings, while ["a", 1] gives no list at all.
std::optional<QStringList> JavaScriptContext::stringArray(JSValueRef value)
{
    if (!JSValueIsArray(context_, value)) return std::nullopt;
    const auto array = JSValueToObject(context_, value, nullptr);
    if (!array) return std::nullopt;
    JSValueRef exception = nullptr;
    const auto length = JSValueToNumber(context_, property(array, QStringLiteral("length")), &exception);
    // Written as a negation so that NaN is refused too.
    if (exception || !(length >= 0)) return std::nullopt;
    QStringList strings;
    for (unsigned index = 0; index < static_cast<unsigned>(length); ++index) {
        const auto element = JSObjectGetPropertyAtIndex(context_, array, index, &exception);
        if (exception) {
            checked(element, exception);
            return std::nullopt;
        }
        if (!JSValueIsString(context_, element)) return std::nullopt;
        strings.append(*stringForm(element));
    }
    return strings;
}

} // namespace corvane
