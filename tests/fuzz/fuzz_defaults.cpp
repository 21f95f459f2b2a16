// Feeds arbitrary bytes to the defaults store as the content of its file (a file the user or
// another program may have edited). Reading never fails, and every value read stores and reads
// back as the same value of the same type.
#include "platform/system/DefaultsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path storeFile()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvane-fuzz-defaults-" + std::to_string(::getpid())) / "defaults.json";
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    std::filesystem::create_directories(storeFile().parent_path());
    // The folder goes when the run ends; a crashing run keeps it with the input that crashed.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(storeFile().parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        QFile file(QString::fromStdString(storeFile().string()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    corvane::DefaultsStore store(storeFile());
    for (const char* key : {"a", "TipsAlerts", "LaunchAtStartup"}) {
        (void)store.boolValue(key);
        (void)store.string(key);
        (void)store.dictionary(key);
        const auto value = store.object(key);
        if (!value) continue;
        if (!store.setObject("copy", *value)) continue; // a value no store write keeps
        const auto again = store.object("copy");
        if (!again || *again != *value || again->typeId() != value->typeId()) std::abort();
    }
    return 0;
}
