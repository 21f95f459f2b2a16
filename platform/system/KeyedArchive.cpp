/*
 * Writes and reads the NSKeyedArchiver format, a binary property list whose objects lie in one
 * flat array and refer to each other by index. The writer's encode methods append values to that
 * array and note their keys for the root object, which archive() completes and serializes. The
 * reader's open() checks the envelope and the root's class first; the decode methods then follow a
 * key of the root to its object. Index 0 stands for null on both sides.
 */
#include "platform/system/KeyedArchive.h"

#include <utility>

namespace corvane {
namespace {

const QString archiverName = QStringLiteral("NSKeyedArchiver");
// Written as a 64-bit integer and compared as one by open(), which refuses an archive of a
// different version.
constexpr std::int64_t archiveVersion = 100000;
const QString urlClass = QStringLiteral("NSURL");

PropertyListValue classNames(const QStringList& classes)
{
    PropertyListValue::Array names;
    for (const QString& name : classes) names.emplace_back(name);
    return names;
}

} // namespace

// The two initial entries fix the indexes: 0 must stay the "$null" text that null references point
// to, and 1 is held for the root. The first encoded value therefore gets index 2.
KeyedArchiveWriter::KeyedArchiveWriter(QStringList classes)
    : objects{PropertyListValue{"$null"}, PropertyListValue{}} // the root takes index 1 when done
    , rootClasses(std::move(classes))
{
}

// An index stays valid because objects are only appended, never removed or reordered.
PropertyListUid KeyedArchiveWriter::added(PropertyListValue object)
{
    objects.push_back(std::move(object));
    return PropertyListUid{objects.size() - 1};
}

// Gives the entry that describes a class, adding it on first use, so that two URLs share one NSURL
// entry. Only the first name, the class itself, is compared; the rest of the list is its chain of
// superclasses.
PropertyListUid KeyedArchiveWriter::classEntry(const QStringList& classes)
{
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const PropertyListValue* name = objects[index].find(u"$classname");
        if (name && name->get<QString>() && *name->get<QString>() == classes.value(0)) return PropertyListUid{index};
    }
    return added(PropertyListValue::Dictionary{{"$classname", classes.value(0)}, {"$classes", classNames(classes)}});
}

// The root entry holds a reference, not the text. Equal texts are not merged: each call adds an
// object.
void KeyedArchiveWriter::encodeString(const QString& key, const QString& value)
{
    rootEntries.push_back({key, added(value)});
}

void KeyedArchiveWriter::encodeData(const QString& key, const QByteArray& value)
{
    rootEntries.push_back({key, added(value)});
}

bool KeyedArchiveWriter::encodeUrl(const QString& key, const QUrl& value)
{
    // Refused before anything is added, so a false result leaves the archive as it was, without
    // the key.
    if (value.isEmpty() || !value.isValid()) return false;
    // Text and class go in first because the dictionary needs their indexes. On a new writer they
    // become 2 and 3, and the dictionary 4.
    const PropertyListUid text = added(value.toString(QUrl::FullyEncoded));
    const PropertyListUid urlClassEntry = classEntry({urlClass, QStringLiteral("NSObject")});
    rootEntries.push_back({key, added(PropertyListValue::Dictionary{
                                    {"NS.base", PropertyListUid{0}},
                                    {"NS.relative", text},
                                    {"$class", urlClassEntry},
                                })});
    return true;
}

QByteArray KeyedArchiveWriter::archive() const
{
    // Works on a copy, so the writer stays unchanged and can take more values or be archived
    // again.
    KeyedArchiveWriter finished = *this;
    PropertyListValue::Dictionary root = rootEntries;
    // The class entry may still append to the objects, so it has to be settled before they are
    // moved into the list below.
    root.push_back({"$class", finished.classEntry(rootClasses)});
    finished.objects[1] = std::move(root);
    const PropertyListValue top = PropertyListValue::Dictionary{
        {"$archiver", archiverName},
        {"$version", archiveVersion},
        {"$top", PropertyListValue::Dictionary{{"root", PropertyListUid{1}}}},
        {"$objects", std::move(finished.objects)},
    };
    return writeBinaryPropertyList(top);
}

// Refuses in steps: bytes that do not parse are notPropertyList, a wrong envelope is
// notKeyedArchive, and a root of another class is foreignRoot.
std::expected<KeyedArchiveReader, KeyedArchiveError> KeyedArchiveReader::open(QByteArrayView bytes, QStringView rootClass)
{
    auto list = readBinaryPropertyList(bytes);
    if (!list) return std::unexpected(KeyedArchiveError::notPropertyList);
    const PropertyListValue* archiver = list->find(u"$archiver");
    const PropertyListValue* version = list->find(u"$version");
    const PropertyListValue* top = list->find(u"$top");
    const PropertyListValue* root = top ? top->find(u"root") : nullptr;
    const PropertyListValue* objects = list->find(u"$objects");
    const bool archived = archiver && archiver->get<QString>() && *archiver->get<QString>() == archiverName && version
        && version->get<std::int64_t>() && *version->get<std::int64_t>() == archiveVersion;
    if (!archived || !root || !root->get<PropertyListUid>() || !objects || !objects->get<PropertyListValue::Array>())
        return std::unexpected(KeyedArchiveError::notKeyedArchive);

    KeyedArchiveReader reader;
    reader.objects = *objects->get<PropertyListValue::Array>(); // strings and data are shared, not copied
    const std::uint64_t index = root->get<PropertyListUid>()->value;
    // The root may lie at any index but 0, the null object; it need not be at 1, where the writer
    // puts it. This check also lets the decode methods index the root without testing again.
    if (index == 0 || index >= reader.objects.size()) return std::unexpected(KeyedArchiveError::notKeyedArchive);
    reader.rootIndex = static_cast<std::size_t>(index);
    // className() looks in reader.objects, which must be filled by now. A root without a readable
    // class gives none, which equals no name and so is refused too.
    if (reader.className(reader.objects[reader.rootIndex]) != rootClass)
        return std::unexpected(KeyedArchiveError::foreignRoot);
    return reader;
}

// Has three outcomes: the object, a null pointer when the key is missing or refers to index 0, and
// wrongType when the entry is no reference or points past the end. The pointer leads into the
// reader's own array, so it must not outlive the reader.
std::expected<const PropertyListValue*, KeyedArchiveError> KeyedArchiveReader::referenced(const PropertyListValue& holder,
                                                                                        QStringView key) const
{
    const PropertyListValue* entry = holder.find(key);
    if (!entry) return nullptr;
    const auto* reference = entry->get<PropertyListUid>();
    if (!reference || reference->value >= objects.size()) return std::unexpected(KeyedArchiveError::wrongType);
    if (reference->value == 0) return nullptr;
    return &objects[static_cast<std::size_t>(reference->value)];
}

// A missing class and a malformed one both give none; callers compare the result with a name, and
// none never matches.
std::optional<QString> KeyedArchiveReader::className(const PropertyListValue& object) const
{
    const auto entry = referenced(object, u"$class");
    if (!entry || !*entry) return std::nullopt;
    const PropertyListValue* name = (*entry)->find(u"$classname");
    if (!name || !name->get<QString>()) return std::nullopt;
    return *name->get<QString>();
}

std::expected<std::optional<QString>, KeyedArchiveError> KeyedArchiveReader::decodeString(QStringView key) const
{
    const auto object = referenced(objects[rootIndex], key);
    if (!object) return std::unexpected(object.error());
    // The outer test was for an error, this one is for null: an absent string is a valid result
    // without a value.
    if (!*object) return std::nullopt;
    const auto* text = (*object)->get<QString>();
    if (!text) return std::unexpected(KeyedArchiveError::wrongType);
    return *text;
}

std::expected<std::optional<QByteArray>, KeyedArchiveError> KeyedArchiveReader::decodeData(QStringView key) const
{
    const auto object = referenced(objects[rootIndex], key);
    if (!object) return std::unexpected(object.error());
    if (!*object) return std::nullopt;
    const auto* data = (*object)->get<QByteArray>();
    if (!data) return std::unexpected(KeyedArchiveError::wrongType);
    return *data;
}

// Only URLs without a base are read, as they are written.
std::expected<std::optional<QUrl>, KeyedArchiveError> KeyedArchiveReader::decodeUrl(QStringView key) const
{
    const auto object = referenced(objects[rootIndex], key);
    if (!object) return std::unexpected(object.error());
    if (!*object) return std::nullopt;
    if (className(**object) != urlClass) return std::unexpected(KeyedArchiveError::wrongType);
    const auto base = referenced(**object, u"NS.base");
    const auto relative = referenced(**object, u"NS.relative");
    // The base must be present as null or be missing altogether; a broken reference to it is
    // refused like a real base. The relative part, in contrast, must lead to a text.
    if (!base || *base || !relative || !*relative || !(*relative)->get<QString>())
        return std::unexpected(KeyedArchiveError::wrongType);
    // A text not in its encoded form (a raw "#" inside a fragment, say) is read as that form, the
    // one it is written back in, so that a URL reads the same after every save.
    const QUrl parsed(*(*relative)->get<QString>(), QUrl::StrictMode);
    QUrl url = QUrl::fromEncoded(parsed.toEncoded(), QUrl::StrictMode);
    // An empty URL is refused because encodeUrl() never writes one.
    if (!parsed.isValid() || url.isEmpty() || !url.isValid()) return std::unexpected(KeyedArchiveError::wrongType);
    return url;
}

} // namespace corvane
