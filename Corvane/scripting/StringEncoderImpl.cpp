/*
 * Hands out containers that write into the encoder's own store, and holds writeValue, the check
 * that scalars pass before they are stored.
 */
#include "Corvane/scripting/StringEncoderImpl.h"

#include "Corvane/scripting/StringKeyedEncodingContainer.h"
#include "Corvane/scripting/StringSingleValueEncodingContainer.h"
#include "Corvane/scripting/StringUnkeyedEncodingContainer.h"
#include "commons/logging/AppLogger.h"

namespace corvane {

StringKeyedEncodingContainer StringEncoderImpl::container() const { return {*store_, codingPath_}; }

StringUnkeyedEncodingContainer StringEncoderImpl::unkeyedContainer() const { return {*store_, codingPath_}; }

StringSingleValueEncodingContainer StringEncoderImpl::singleValueContainer() const { return {*store_, codingPath_}; }

void StringEncoderImpl::writeValue(KeyValueStore& store, const QString& text, const CodingPath& path)
{
    // A refused text such as "a;b" leaves no pair, and since nothing is returned, the log entry is
    // the caller's only sign of it.
    if (!KeyValueStore::readsBackUnchanged(text)) {
        wren::AppLogger::error("The settings string leaves out \"" + keyPath(path).toStdString() +
                               "\": its value would not read back as written (it holds \";\" or joins a separator).");
        return;
    }
    store.set(text, path);
}

// Takes an index even if nothing is then written: two calls on a new list give "0" and "1".
StringKeyedEncodingContainer StringUnkeyedEncodingContainer::nestedContainer() { return {*store_, nextPath()}; }

} // namespace corvane
