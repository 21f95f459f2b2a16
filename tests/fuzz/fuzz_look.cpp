// Feeds corv's look entries through what assembles them: the depth check, the parser, the merge,
// the decoders of attributes and themes, and the messages about what is dropped. The input's parts
// between NUL bytes (which no JSON text holds) are the entries, in order; each is read as inline
// JSON, never as a built-in name, a path or a URL.
#include "command-line/LookAssembly.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void expectOneLine(const std::string& message)
{
    if (message.empty() || message.find('\n') != std::string::npos) std::abort();
}

template <class Record>
void decode(const corvane::Json& merged)
{
    const auto value = corvane::decodeJson<Record>(merged);
    if (!value) expectOneLine(corvane::undecodedLookMessage("--attributes", value.error(), "look"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    corvane::Json merged = corvane::Json::object();
    for (;;) {
        const auto end = input.find('\0');
        const auto entry = input.substr(0, end);
        if (auto object = corvane::objectOfEntryText(entry)) {
            corvane::mergeJsonObject(merged, *object);
        } else {
            expectOneLine(corvane::ignoredEntryMessage("--attributes", entry, object.error()));
        }
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    // Merging what is already there changes nothing.
    corvane::Json again = merged;
    corvane::mergeJsonObject(again, merged);
    if (again != merged) std::abort();
    decode<corvane::SnapshotAttributes>(merged);
    decode<corvane::ThemeAttributes>(merged);
    return 0;
}
