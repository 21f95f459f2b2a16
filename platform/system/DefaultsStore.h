#pragma once

#include <QVariant>

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Why the defaults could not be stored.
enum class DefaultsError {
    cannotWrite,      // the folder or the file cannot be written
    unsupportedValue, // a value of a type the store does not keep (or a real that is not finite)
};

std::string errorDescription(DefaultsError error);
std::optional<std::string> errorFailureReason(DefaultsError error);

// The user's remembered choices: one JSON file of keys and typed values. Values keep their type
// across a save and a load: bool, integer (qlonglong), real (double), text (QString), data
// (QByteArray), list (QVariantList) and map (QVariantMap) of these.
//
// Every write replaces the file in one step, so a crash leaves the old or the new file whole.
// A read notices when another process (or the user) changed the file since it was last read and
// reads it again. Only a regular file is read: anything else reads as empty, with a warning. A file
// that cannot be parsed reads as empty and is left as it is until the next write, which first moves
// it aside as "<name>.damaged-<UTC time>" (never over an earlier copy) with a warning, and fails when
// it cannot. Safe to use from any thread.
class DefaultsStore {
public:
    // The store of the application: "defaults.json" in $XDG_CONFIG_HOME/com.wrenfold.Corvane/
    // ($HOME/.config when the variable is unset), looked up when first used.
    static DefaultsStore& standard();

    explicit DefaultsStore(std::filesystem::path file);
    ~DefaultsStore();
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The stored value, or none when the key holds nothing.
    std::optional<QVariant> object(std::string_view key) const;
    // True for a true bool, a non-zero number, or a text that reads as true ("YES", "true", "1",
    // any case); false for everything else, a missing key included.
    bool boolValue(std::string_view key) const;
    // The stored text; a number reads as its decimal text; anything else gives none.
    std::optional<QString> string(std::string_view key) const;
    // The stored map; anything else gives none.
    std::optional<QVariantMap> dictionary(std::string_view key) const;

    std::expected<void, DefaultsError> setObject(std::string_view key, const QVariant& value);
    std::expected<void, DefaultsError> removeObject(std::string_view key);

private:
    struct State;
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
};

} // namespace corvane
