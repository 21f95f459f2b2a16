// Feeds arbitrary text to the decoders of JSON attributes and theme texts, the two documents
// users hand to the tool. A decode either fails whole or gives a record that writes and reads
// back to the same text.
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class Record>
void roundTrip(std::string_view text)
{
    const auto decoded = corvane::fromJsonText<Record>(text);
    if (!decoded) return;
    const auto written = corvane::jsonString(*decoded);
    if (!written) return; // a record can hold a number that JSON cannot write
    const auto again = corvane::fromJsonText<Record>(*written);
    if (!again || corvane::jsonString(*again) != written) std::abort();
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip<corvane::SnapshotAttributes>(text);
    roundTrip<corvane::ThemeAttributes>(text);
    return 0;
}
