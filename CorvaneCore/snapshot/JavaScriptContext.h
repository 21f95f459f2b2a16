#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace corvane {

// A JavaScriptCore global context with the little that the highlighter asks of it. An exception
// that a script throws is logged at debug level ("jsContext exception: " and its text) and the
// evaluation or call that threw yields undefined. Not safe to use from two threads at once.
class JavaScriptContext {
public:
    JavaScriptContext();
    ~JavaScriptContext();
    // Contexts made from then on run scripts with the engine's interpreter and baseline compiler
    // only. The engine reads its options once, when its first context is made: a later call changes
    // nothing.
    static void leaveOutOptimizingCompilers();
    JavaScriptContext(const JavaScriptContext&) = delete;
    JavaScriptContext& operator=(const JavaScriptContext&) = delete;

    JSValueRef evaluate(const QString& script);
    // The global of that name when it is an object, kept from collection while the context lives.
    std::optional<JSObjectRef> globalObject(const QString& name);
    // object.method(arguments...); undefined when the method is missing or throws.
    JSValueRef call(JSObjectRef object, const QString& method, std::initializer_list<JSValueRef> arguments = {});
    JSValueRef property(JSValueRef value, const QString& name);

    JSValueRef string(const QString& text);
    JSValueRef boolean(bool value);

    bool isUndefined(JSValueRef value) const;
    // Whether the value is the boolean true (not merely truthy).
    bool isTrue(JSValueRef value) const;
    // The string form of a value; none for undefined and null, or when the conversion throws.
    std::optional<QString> stringForm(JSValueRef value);
    // An array whose elements are all strings; none for anything else.
    std::optional<QStringList> stringArray(JSValueRef value);

private:
    JSValueRef checked(JSValueRef result, JSValueRef exception);

    JSGlobalContextRef context_;
    std::vector<JSObjectRef> protectedObjects_;
};

} // namespace corvane
