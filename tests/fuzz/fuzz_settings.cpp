// Feeds arbitrary bytes to the reader of settings files (documents and preset files). A read
// either fails whole or gives a record whose written property list reads back the same; a record
// read from a tree that holds nothing unwritable (what the preset reader takes) is written. A
// document opens with whatever the bytes hold, its segments' times in order.
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    corvane::LoadedSettings loaded = corvane::readLoadedSettings(xml);
    if (!corvane::mendSegmentTimes(loaded.settings).empty()) std::abort();

    const auto settings = corvane::SnapshotSettings::fromPropertyList(xml);
    if (!settings) return 0;
    const auto written = settings->propertyList();
    if (!written) {
        if (!corvane::unwritableValue(corvane::jsonFromPropertyList(xml).value())) std::abort();
        return 0; // a record can hold a number or a text that cannot be written
    }
    const auto again = corvane::SnapshotSettings::fromPropertyList(*written);
    if (!again || again->propertyList().value_or(std::string()) != *written) std::abort();
    return 0;
}
