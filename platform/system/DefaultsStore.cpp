#include "platform/system/DefaultsStore.h"

#include "platform/system/RegularFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace corvane {
namespace {

using Json = nlohmann::ordered_json;

// Data has no JSON form of its own: it is kept as {"$data": "<base64>"}. A map whose only key is
// one of the tags is wrapped as {"$map": {...}}, so that no stored map is ever read as data.
constexpr std::string_view dataTag = "$data";
constexpr std::string_view mapTag = "$map";

} // namespace

// What identifies one version of the file: every write replaces the file, so the inode changes
// with each of ours; an edit in place changes the size or the modification time. File times are
// coarse, though: an edit of the same size made within the same tick as the version last read
// keeps its time, so a version modified shortly before it was read is not trusted (see `settled`).
// It is named outside the anonymous namespace because the store's state, declared in the header,
// holds one.
struct DefaultsFileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0;
    long nanoseconds = 0;

    bool operator==(const DefaultsFileSignature&) const = default;

    // Whether the version was old enough, when looked at, that no later edit can share its time.
    bool settled() const
    {
        constexpr long long margin = 2; // seconds, well above any file system's time granularity
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch()).count();
        return !exists || now - seconds > margin;
    }
};

namespace {

DefaultsFileSignature signatureOf(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec};
}

std::expected<Json, DefaultsError> jsonFromVariant(const QVariant& value);

std::expected<Json, DefaultsError> jsonFromList(const QVariantList& list)
{
    Json array = Json::array();
    for (const QVariant& element : list) {
        auto json = jsonFromVariant(element);
        if (!json) return json;
        array.push_back(std::move(*json));
    }
    return array;
}

template <typename Map>
std::expected<Json, DefaultsError> jsonFromMap(const Map& map)
{
    Json object = Json::object();
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        auto json = jsonFromVariant(entry.value());
        if (!json) return json;
        object[entry.key().toStdString()] = std::move(*json);
    }
    if (object.size() == 1 && (object.begin().key() == dataTag || object.begin().key() == mapTag))
        return Json{{std::string(mapTag), std::move(object)}};
    return object;
}

std::expected<Json, DefaultsError> jsonFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return Json(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Json(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            return std::unexpected(DefaultsError::unsupportedValue);
        return Json(static_cast<std::int64_t>(number));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) return std::unexpected(DefaultsError::unsupportedValue);
        return Json(number);
    }
    case QMetaType::QString: return Json(value.toString().toStdString());
    case QMetaType::QByteArray:
        return Json{{std::string(dataTag), value.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList: return jsonFromList(value.toList());
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QString& text : value.toStringList()) array.push_back(text.toStdString());
        return array;
    }
    case QMetaType::QVariantMap: return jsonFromMap(value.toMap());
    case QMetaType::QVariantHash: return jsonFromMap(value.toHash());
    default: return std::unexpected(DefaultsError::unsupportedValue);
    }
}

QVariant variantFromJson(const Json& json);

QVariantMap mapFromJson(const Json& object)
{
    QVariantMap map;
    for (const auto& [key, value] : object.items()) map.insert(QString::fromStdString(key), variantFromJson(value));
    return map;
}

QVariant variantFromObject(const Json& object)
{
    if (object.size() == 1) {
        const std::string& key = object.begin().key();
        const Json& value = object.begin().value();
        if (key == dataTag && value.is_string()) {
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                               QByteArray::AbortOnBase64DecodingErrors);
            if (decoded) return *decoded;
        }
        if (key == mapTag && value.is_object()) return mapFromJson(value);
    }
    return mapFromJson(object);
}

QVariant variantFromJson(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer: return static_cast<qlonglong>(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        // Non-negative integers parse as unsigned; those beyond 64-bit signed can only come from
        // an outside edit and are kept as their nearest real.
        const auto number = json.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<qlonglong>(number);
        return static_cast<double>(number);
    }
    case Json::value_t::number_float: return json.get<double>();
    case Json::value_t::string: return QString::fromStdString(json.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const Json& element : json) list.append(variantFromJson(element));
        return list;
    }
    case Json::value_t::object: return variantFromObject(json);
    default: return {};
    }
}

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

} // namespace

std::string errorDescription(DefaultsError error)
{
    switch (error) {
    case DefaultsError::cannotWrite: return "The user defaults could not be saved.";
    case DefaultsError::unsupportedValue: return "The value cannot be kept in the user defaults.";
    }
    return "The user defaults could not be changed.";
}

std::optional<std::string> errorFailureReason(DefaultsError error)
{
    switch (error) {
    case DefaultsError::cannotWrite: return "The defaults folder or file cannot be written.";
    case DefaultsError::unsupportedValue:
        return "Only booleans, integers, finite reals, texts, data, and lists and maps of these are kept.";
    }
    return std::nullopt;
}

struct DefaultsStore::State {
    Json root = Json::object();
    DefaultsFileSignature seen;
    bool seenIsSettled = false;
    bool loaded = false;
    bool damaged = false; // the version seen could not be read: kept aside before it is replaced
};

DefaultsStore& DefaultsStore::standard()
{
    static DefaultsStore store([] {
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        std::filesystem::path base;
        if (configHome && *configHome == '/') base = configHome;
        else if (const char* home = std::getenv("HOME")) base = std::filesystem::path(home) / ".config";
        return base / "com.wrenfold.Corvane" / "defaults.json";
    }());
    return store;
}

DefaultsStore::DefaultsStore(std::filesystem::path file) : file_(std::move(file)), state_(std::make_unique<State>()) {}

DefaultsStore::~DefaultsStore() = default;

namespace {

// Far beyond what the program ever stores: a larger file is not ours.
constexpr qint64 maximumDefaultsBytes = qint64(64) << 20;

// The file's content: an object of keys, or empty when the file is missing, damaged or not a
// regular file. A pipe or device named there is never opened in a way that could block.
struct DefaultsFileContent {
    Json root = Json::object();
    bool damaged = false;       // a file of content that cannot be read as defaults
    bool notRegularFile = false;
};

DefaultsFileContent readRoot(const std::filesystem::path& file)
{
    const auto bytes = readRegularFile(file, maximumDefaultsBytes);
    if (!bytes) {
        if (bytes.error() == RegularFileError::notFound) return {};
        if (bytes.error() == RegularFileError::notRegularFile) return {Json::object(), false, true};
        return {Json::object(), true, false};
    }
    if (bytes->isEmpty()) return {};
    // Values nest a few levels at most; a file nested far deeper is damaged, and reading it into
    // values would recurse as deep as it goes.
    constexpr int maximumNesting = 64;
    bool tooDeep = false;
    const auto watchDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        tooDeep = tooDeep || depth > maximumNesting;
        return true;
    };
    Json root = Json::parse(bytes->begin(), bytes->end(), watchDepth, false);
    if (tooDeep || root.is_discarded() || !root.is_object()) return {Json::object(), true, false};
    return {std::move(root)};
}

// Moves the file to a name of its own beside it, never over an earlier copy; the new name.
std::optional<std::filesystem::path> keepDamagedFile(const std::filesystem::path& file)
{
    const std::string stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'").toStdString();
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::filesystem::path kept = file;
        kept += ".damaged-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) return kept;
        if (errno == EINVAL) {
            // A file system without the exclusive rename: a new link fails as well when the name is taken.
            if (::link(file.c_str(), kept.c_str()) == 0) {
                ::unlink(file.c_str());
                return kept;
            }
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Replaces the file in one step (replaceRegularFile). A link is written through, so a defaults
// file kept elsewhere and linked here stays where it is, and the file keeps its permissions, owner
// and group.
//
// The file is not flushed to the disk first. Settings are written on the GUI thread, and a flush
// waits for everything else the disk has to write: while a take is written that holds the window
// for a tenth of a second or more. The rename keeps the old or the new file whole when the
// program ends at any point; file systems that write a file's data before a rename that replaces
// another (ext4 by default) keep it so across a power loss as well.
bool writeRoot(const std::filesystem::path& file, const Json& root)
{
    std::error_code error;
    std::filesystem::path target = file;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
        target = std::filesystem::weakly_canonical(file, error);
        if (error) return false;
    }
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return false;
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return replaceRegularFile(target, QByteArrayView(text.data(), qsizetype(text.size()))) == 0;
}

// Called with the store's mutex held: reads the file again when it is not the version last seen.
template <typename State>
void refresh(const std::filesystem::path& file, State& state)
{
    const DefaultsFileSignature now = signatureOf(file);
    if (state.loaded && now == state.seen && state.seenIsSettled) return;
    DefaultsFileContent content = now.exists ? readRoot(file) : DefaultsFileContent{};
    if (content.notRegularFile && !(state.loaded && now == state.seen))
        qWarning("The defaults file %s is not a regular file: it is not read, and the next change replaces it.",
                 file.c_str());
    state.root = std::move(content.root);
    state.damaged = content.damaged;
    state.seen = now;
    state.seenIsSettled = now.settled();
    state.loaded = true;
}

// Called with the store's mutex held, before a write replaces the file: a damaged file holds the
// user's choices in a form we cannot read, so it is kept beside the new one rather than lost.
template <typename State>
bool keepDamagedFileOf(const std::filesystem::path& file, State& state)
{
    if (!state.damaged) return true;
    const auto kept = keepDamagedFile(file);
    if (!kept) {
        qWarning("The defaults file %s is damaged and could not be kept aside: it is not replaced.", file.c_str());
        return false;
    }
    qWarning("The defaults file %s was damaged: it is kept as %s, and new defaults replace it.", file.c_str(),
             kept->c_str());
    state.damaged = false;
    return true;
}

} // namespace

std::optional<QVariant> DefaultsStore::object(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    refresh(file_, *state_);
    const auto found = state_->root.find(std::string(key));
    if (found == state_->root.end() || found->is_null()) return std::nullopt;
    return variantFromJson(*found);
}

bool DefaultsStore::boolValue(std::string_view key) const
{
    const auto value = object(key);
    if (!value) return false;
    if (value->typeId() == QMetaType::Bool) return value->toBool();
    if (isNumber(*value)) return value->toDouble() != 0;
    if (value->typeId() == QMetaType::QString) {
        const QString text = value->toString();
        return text.compare(u"yes", Qt::CaseInsensitive) == 0 || text.compare(u"true", Qt::CaseInsensitive) == 0 ||
               text == u"1";
    }
    return false;
}

std::optional<QString> DefaultsStore::string(std::string_view key) const
{
    const auto value = object(key);
    if (!value) return std::nullopt;
    if (value->typeId() == QMetaType::QString) return value->toString();
    if (value->typeId() == QMetaType::LongLong) return QString::number(value->toLongLong());
    if (value->typeId() == QMetaType::Double) return QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

std::optional<QVariantMap> DefaultsStore::dictionary(std::string_view key) const
{
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QVariantMap) return std::nullopt;
    return value->toMap();
}

std::expected<void, DefaultsError> DefaultsStore::setObject(std::string_view key, const QVariant& value)
{
    auto json = jsonFromVariant(value);
    if (!json) return std::unexpected(json.error());
    std::lock_guard lock(mutex_);
    refresh(file_, *state_);
    Json root = state_->root;
    root[std::string(key)] = std::move(*json);
    if (!keepDamagedFileOf(file_, *state_) || !writeRoot(file_, root)) return std::unexpected(DefaultsError::cannotWrite);
    state_->root = std::move(root);
    state_->seen = signatureOf(file_);
    state_->seenIsSettled = state_->seen.settled();
    return {};
}

std::expected<void, DefaultsError> DefaultsStore::removeObject(std::string_view key)
{
    std::lock_guard lock(mutex_);
    refresh(file_, *state_);
    if (!state_->root.contains(std::string(key))) return {};
    Json root = state_->root;
    root.erase(std::string(key));
    if (!keepDamagedFileOf(file_, *state_) || !writeRoot(file_, root)) return std::unexpected(DefaultsError::cannotWrite);
    state_->root = std::move(root);
    state_->seen = signatureOf(file_);
    state_->seenIsSettled = state_->seen.settled();
    return {};
}

} // namespace corvane
