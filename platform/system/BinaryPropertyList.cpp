/*
 * Reads and writes property lists in the "bplist00" binary form: a header, the objects, a table of
 * their offsets and a 32-byte trailer. Reader starts from the trailer, checks the table's bounds,
 * then follows references recursively from the top object, charging what it builds against a
 * memory budget and a count of values. Writer goes the other way: it first flattens the tree into
 * numbered objects, then writes them in that order, noting offsets for the table. Both sides must
 * agree on markers, integer widths and the order of references in a dictionary.
 */
#include "platform/system/BinaryPropertyList.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace corvane {

// Scans the entries in order, so with duplicate keys the first one wins. Gives null both for a
// missing key and for a value that is not a dictionary; the pointer leads into this value and
// lasts only as long as the dictionary is left unchanged.
const PropertyListValue* PropertyListValue::find(QStringView key) const
{
    const auto* dictionary = get<Dictionary>();
    if (!dictionary) return nullptr;
    for (const PropertyListEntry& entry : *dictionary)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

bool PropertyListValue::operator==(const PropertyListValue& other) const
{
    // Values of different types are unequal even when the numbers match: the integer 1 is not the
    // real 1.0.
    return value == other.value;
}

namespace {

// Object markers: the kind in the high four bits, a size or count in the low four.
enum Kind : unsigned {
    singleton = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiString = 0x5,
    // Counted in 16-bit units, so the contents take twice the count in bytes.
    utf16String = 0x6,
    uid = 0x8,
    array = 0xA,
    dictionary = 0xD,
};
// Counts of 0 to 14 fit in the marker itself; 15 is taken as this sign, so a count of exactly 15
// needs the integer object too.
constexpr unsigned longCount = 0xF; // the count follows as an integer object

constexpr QByteArrayView header{"bplist00"};
constexpr std::size_t trailerSize = 32;
// The top object has depth 0, so an object at depth 256 is still read and one at 257 is refused.
// This bounds the recursion of Reader::object.
constexpr int maximumDepth = 256;
// What the values read out of a list may take in memory: its size this many times over, and a
// small allowance beside. Each value counts at its place in its container (a node of the tree) and
// with its text or data, once for every reference to it, since each reference becomes a copy once
// the values are copied out. Writers share equal keys and small values: a dictionary entry of two
// references to shared objects is a few bytes for some eighty once read, which a large file keeps
// under the bound and a small one under the allowance. One short text or one empty array shared by
// millions of references would take gigabytes.
constexpr std::uint64_t costExpansion = 16;
// A list of 1,000 bytes may thus take 16,000 + 1,048,576 = 1,064,576 bytes.
constexpr std::uint64_t costAllowance = std::uint64_t{1} << 20;

// The bytes 01 2C give 1 * 256 + 44 = 300. The cast to unsigned char keeps bytes from 0x80 up from
// being sign-extended over the higher ones. `size` is at most 8, as more would shift the first
// bytes out.
std::uint64_t bigEndian(const char* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < size; ++index) value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    return value;
}

// Reads one list from bytes it does not own, which must stay in place until read() returns. Once
// readTrailer() has accepted the trailer, tableOffset is the end of the object area, and each read
// of an object is checked against it.
class Reader {
public:
    Reader(QByteArrayView input, std::uint64_t costLimit)
        : bytes(input), largestCost(costLimit)
    {
    }

    std::expected<PropertyListValue, BinaryPropertyListError> read()
    {
        // The size is checked first, since readTrailer() counts back from the end of the input.
        if (static_cast<std::size_t>(bytes.size()) < header.size() + trailerSize || !bytes.startsWith(header))
            return std::unexpected(BinaryPropertyListError::notPropertyList);
        if (auto trailer = readTrailer(); !trailer) return std::unexpected(trailer.error());
        // The object count is bounded by the input's size by now, because readTrailer() has made
        // sure that the offset table fits.
        onPath.assign(objectCount, false);
        // Every value but the top one needs at least a byte of reference in the input.
        remainingValues = static_cast<std::uint64_t>(bytes.size()) + 1;
        // The caller's limit can only lower the bound, not raise it.
        remainingCost = std::min(costExpansion * static_cast<std::uint64_t>(bytes.size()) + costAllowance, largestCost);
        // Containers pay for the places of their elements; the top value has no container, so its
        // place is paid for here.
        if (!take(1, sizeof(PropertyListValue))) return std::unexpected(BinaryPropertyListError::tooLarge);
        return object(topObject, 0);
    }

private:
    using Result = std::expected<PropertyListValue, BinaryPropertyListError>;

    QByteArrayView bytes;
    std::uint64_t largestCost;
    std::size_t offsetSize = 0;
    std::size_t referenceSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t tableOffset = 0;
    // Marks the objects between the top and the one being read. Meeting a marked one again means a
    // container holds itself; an object shared by two branches is unmarked between them and is
    // read twice.
    std::vector<bool> onPath;
    std::uint64_t remainingValues = 0;
    std::uint64_t remainingCost = 0; // bytes of memory, as the values take them
    // Strings and data read once and shared by every reference to them.
    std::unordered_map<std::uint64_t, PropertyListValue> leaves;

    const char* at(std::uint64_t offset) const { return bytes.data() + offset; }

    // Counts `count` things of `size` bytes against what the values may take; false past it.
    bool take(std::uint64_t count, std::uint64_t size)
    {
        // Dividing instead of multiplying keeps a huge count from overflowing. `size` must not be
        // zero.
        if (count > remainingCost / size) return false;
        remainingCost -= count * size;
        return true;
    }

    std::expected<void, BinaryPropertyListError> readTrailer()
    {
        const std::uint64_t size = static_cast<std::uint64_t>(bytes.size());
        const char* trailer = at(size - trailerSize);
        // The trailer's bytes 6 and 7 hold the two widths, followed by three eight-byte numbers:
        // the object count, the top object's index and the offset table's place.
        offsetSize = static_cast<unsigned char>(trailer[6]);
        referenceSize = static_cast<unsigned char>(trailer[7]);
        objectCount = bigEndian(trailer + 8, 8);
        topObject = bigEndian(trailer + 16, 8);
        tableOffset = bigEndian(trailer + 24, 8);
        const std::uint64_t tableEnd = size - trailerSize;
        // Widths are checked before the division below, which needs offsetSize to be at least 1,
        // and bigEndian() takes no more than 8 bytes.
        const bool sizesValid = offsetSize >= 1 && offsetSize <= 8 && referenceSize >= 1 && referenceSize <= 8;
        // The order matters: tableOffset is known to be at most tableEnd before the subtraction,
        // which would otherwise wrap. Ten objects with two-byte offsets need 20 bytes between the
        // table's start and the trailer.
        if (!sizesValid || objectCount == 0 || topObject >= objectCount || tableOffset < header.size()
            || tableOffset > tableEnd || objectCount > (tableEnd - tableOffset) / offsetSize)
            return std::unexpected(BinaryPropertyListError::badTrailer);
        return {};
    }

    // `index` must be below objectCount, as readTrailer() ensures for the top object and
    // reference() for the others. The offset returned has at least its marker byte before the
    // table.
    std::expected<std::uint64_t, BinaryPropertyListError> offsetOf(std::uint64_t index) const
    {
        const std::uint64_t offset = bigEndian(at(tableOffset + index * offsetSize), offsetSize);
        // Objects lie between the header and the offset table.
        if (offset < header.size() || offset >= tableOffset) return std::unexpected(BinaryPropertyListError::badTrailer);
        return offset;
    }

    // The count of a data, string or container object at `offset` and where its contents start.
    std::expected<std::pair<std::uint64_t, std::uint64_t>, BinaryPropertyListError> countAt(std::uint64_t offset,
                                                                                             unsigned info) const
    {
        // A short count sits in the marker, and the contents follow at once. For the bytes 5F 10
        // 14, the marker 5F sends the read on to an integer object of one byte, 0x14, so the
        // string has 20 characters and begins at offset + 3.
        if (info != longCount) return std::pair{std::uint64_t{info}, offset + 1};
        if (offset + 2 > tableOffset) return std::unexpected(BinaryPropertyListError::badObject);
        const auto marker = static_cast<unsigned char>(*at(offset + 1));
        const std::uint64_t size = std::uint64_t{1} << (marker & 0xF);
        // Only integers of 1, 2, 4 or 8 bytes can be counts. The check above has ensured that
        // offset + 2 is not past the table, so the subtraction cannot wrap.
        if (marker >> 4 != integer || (marker & 0xF) > 3 || size > tableOffset - offset - 2)
            return std::unexpected(BinaryPropertyListError::badObject);
        const std::uint64_t count = bigEndian(at(offset + 2), size);
        // Eight-byte integers are signed, so a set top bit would be a negative count.
        if (size == 8 && count >> 63) return std::unexpected(BinaryPropertyListError::badObject);
        return std::pair{count, offset + 2 + size};
    }

    // Whether `count` items of `unit` bytes fit between `start` and the offset table.
    bool fits(std::uint64_t start, std::uint64_t count, std::uint64_t unit) const
    {
        // The first test keeps the subtraction from wrapping, and the division keeps count * unit
        // from overflowing: a count near 2^63 simply fails.
        return start <= tableOffset && count <= (tableOffset - start) / unit;
    }

    std::expected<std::uint64_t, BinaryPropertyListError> reference(std::uint64_t offset) const
    {
        // The caller has checked with fits() that the whole run of references lies before the
        // table.
        const std::uint64_t index = bigEndian(at(offset), referenceSize);
        if (index >= objectCount) return std::unexpected(BinaryPropertyListError::badObject);
        return index;
    }

    // The one way into an object, for the top value, elements, keys and values alike, so depth,
    // loops and the number of values are checked here. A loop and too deep a nesting give the same
    // error, tooDeep.
    Result object(std::uint64_t index, int depth)
    {
        if (depth > maximumDepth || onPath[index]) return std::unexpected(BinaryPropertyListError::tooDeep);
        if (remainingValues == 0) return std::unexpected(BinaryPropertyListError::tooLarge);
        // Counted for each visit rather than each object. Thirty nested arrays that each refer
        // twice to the next take under 200 bytes, yet would unfold to over a billion values.
        --remainingValues;
        // A string or data object met before needs no second parse, but it is still charged for
        // this reference.
        if (const auto leaf = leaves.find(index); leaf != leaves.end()) return shared(leaf->second);
        const auto offset = offsetOf(index);
        if (!offset) return std::unexpected(offset.error());
        onPath[index] = true;
        Result value = objectAt(index, *offset, depth);
        // Cleared on failure as well as success, since objectAt() returns its errors as values.
        onPath[index] = false;
        return value;
    }

    // Picks the parser by the marker's kind. A `break` anywhere in the switch means a malformed or
    // unknown object and ends in badObject.
    Result objectAt(std::uint64_t index, std::uint64_t offset, int depth)
    {
        const auto marker = static_cast<unsigned char>(*at(offset));
        const unsigned kind = marker >> 4, info = marker & 0xF;
        const std::uint64_t start = offset + 1;
        switch (kind) {
        case singleton: return singletonValue(info);
        case integer: return integerValue(start, info);
        case real: return realValue(start, info);
        case date: {
            // Dates are eight-byte reals only. With info 3 a successful realValue() holds a
            // double, so the dereference below has a value.
            if (info != 3) break;
            auto seconds = realValue(start, info);
            if (!seconds) return seconds;
            return PropertyListDate{*seconds->get<double>()};
        }
        case uid: {
            // The low bits hold the size less one: the bytes 81 01 2C are a two-byte uid of 300.
            const std::uint64_t size = info + 1;
            if (size > 8 || !fits(start, size, 1)) break;
            return PropertyListUid{bigEndian(at(start), size)};
        }
        case data:
        case asciiString:
        case utf16String: return leaf(index, offset, kind, info);
        case array: return arrayValue(offset, info, depth);
        case dictionary: return dictionaryValue(offset, info, depth);
        default: break;
        }
        return std::unexpected(BinaryPropertyListError::badObject);
    }

    static Result singletonValue(unsigned info)
    {
        switch (info) {
        case 0x0: return PropertyListValue{};
        case 0x8: return false;
        case 0x9: return true;
        default: return std::unexpected(BinaryPropertyListError::badObject);
        }
    }

    // One, two and four bytes are unsigned, eight are signed; sixteen (beyond 64 bits) are refused.
    Result integerValue(std::uint64_t start, unsigned info) const
    {
        if (info > 3) return std::unexpected(BinaryPropertyListError::badObject);
        const std::uint64_t size = std::uint64_t{1} << info;
        if (!fits(start, size, 1)) return std::unexpected(BinaryPropertyListError::badObject);
        // Shorter integers are widened without sign, so the single byte FF is 255, while eight
        // bytes of FF are -1.
        return static_cast<std::int64_t>(bigEndian(at(start), size));
    }

    Result realValue(std::uint64_t start, unsigned info) const
    {
        // Four-byte floats are widened to double, so the width is not kept and the writer puts out
        // eight bytes.
        if (info == 2 && fits(start, 4, 1))
            return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(at(start), 4))));
        if (info == 3 && fits(start, 8, 1)) return std::bit_cast<double>(bigEndian(at(start), 8));
        return std::unexpected(BinaryPropertyListError::badObject);
    }

    // Reads a string or data object the first time it is met and keeps it in `leaves` under its
    // index. The length is checked against the object area before anything is allocated, so one
    // leaf takes at most a small multiple of the input's size.
    Result leaf(std::uint64_t index, std::uint64_t offset, unsigned kind, unsigned info)
    {
        const auto count = countAt(offset, info);
        if (!count) return std::unexpected(count.error());
        const auto [length, start] = *count;
        const std::uint64_t unit = kind == utf16String ? 2 : 1;
        if (!fits(start, length, unit)) return std::unexpected(BinaryPropertyListError::badObject);
        const auto size = static_cast<qsizetype>(length);
        PropertyListValue value;
        if (kind == data) {
            value = QByteArray(at(start), size);
        } else if (kind == asciiString) {
            // Latin-1 maps each byte to one character, so a byte above 0x7F is accepted and
            // becomes the character of that number.
            value = QString::fromLatin1(at(start), size);
        } else {
            QString text(size, Qt::Uninitialized);
            // Units are put together byte by byte, which makes the result independent of the
            // machine's byte order. Surrogates are copied as they are, without checking that they
            // pair up.
            for (qsizetype position = 0; position < size; ++position)
                text[position] = QChar(static_cast<char16_t>(bigEndian(at(start + 2 * static_cast<std::uint64_t>(position)), 2)));
            value = std::move(text);
        }
        return shared(leaves.emplace(index, std::move(value)).first->second);
    }

    // A string or data value at one more reference, its text or data counted once more.
    Result shared(const PropertyListValue& leaf)
    {
        const auto* text = leaf.get<QString>();
        const auto* data = leaf.get<QByteArray>();
        // A text of 1,000 characters with three references is charged 3 * 2,000 = 6,000 bytes,
        // though it is parsed once. Data is charged one byte for each byte.
        const bool taken = text ? take(static_cast<std::uint64_t>(text->size()), sizeof(QChar))
                                : !data || take(static_cast<std::uint64_t>(data->size()), 1);
        if (!taken) return std::unexpected(BinaryPropertyListError::tooLarge);
        return leaf;
    }

    Result arrayValue(std::uint64_t offset, unsigned info, int depth)
    {
        const auto count = countAt(offset, info);
        if (!count) return std::unexpected(count.error());
        const auto [length, start] = *count;
        if (!fits(start, length, referenceSize)) return std::unexpected(BinaryPropertyListError::badObject);
        // Paid before reserve(), so a large count is refused before its memory is asked for.
        if (!take(length, sizeof(PropertyListValue))) return std::unexpected(BinaryPropertyListError::tooLarge);
        PropertyListValue::Array elements;
        elements.reserve(length);
        for (std::uint64_t position = 0; position < length; ++position) {
            const auto element = reference(start + position * referenceSize);
            if (!element) return std::unexpected(element.error());
            // The first failing element ends the whole read; no partial array is returned.
            auto value = object(*element, depth + 1);
            if (!value) return value;
            elements.push_back(std::move(*value));
        }
        return elements;
    }

    // The keys' references come first, then the values'; keys are strings.
    Result dictionaryValue(std::uint64_t offset, unsigned info, int depth)
    {
        const auto count = countAt(offset, info);
        if (!count) return std::unexpected(count.error());
        const auto [length, start] = *count;
        // Each entry has two references, one in each half of the run.
        if (!fits(start, length, 2 * referenceSize)) return std::unexpected(BinaryPropertyListError::badObject);
        if (!take(length, sizeof(PropertyListEntry))) return std::unexpected(BinaryPropertyListError::tooLarge);
        PropertyListValue::Dictionary entries;
        entries.reserve(length);
        for (std::uint64_t position = 0; position < length; ++position) {
            const auto keyIndex = reference(start + position * referenceSize);
            if (!keyIndex) return std::unexpected(keyIndex.error());
            // With three entries and two-byte references, keys lie at start + 0, 2 and 4 and
            // values at start + 6, 8 and 10, so entry 1 pairs start + 2 with start + 8.
            const auto valueIndex = reference(start + (length + position) * referenceSize);
            if (!valueIndex) return std::unexpected(valueIndex.error());
            // Keys go through object() like any value, so a key shared by many dictionaries is
            // parsed once but counted at each use.
            auto key = object(*keyIndex, depth + 1);
            if (!key) return key;
            if (!key->get<QString>()) return std::unexpected(BinaryPropertyListError::badObject);
            auto value = object(*valueIndex, depth + 1);
            if (!value) return value;
            // Entries keep the file's order, and duplicate keys are kept as well.
            entries.push_back({*key->get<QString>(), std::move(*value)});
        }
        return entries;
    }
};

// The fewest bytes that hold the value, at least one: 0 and 255 take 1, 256 takes 2. The loop
// tests the size first because shifting a 64-bit number by 64 is undefined.
std::size_t bytesFor(std::uint64_t value)
{
    std::size_t size = 1;
    while (size < 8 && value >> (8 * size)) ++size;
    return size;
}

void appendBigEndian(QByteArray& out, std::uint64_t value, std::size_t size)
{
    // Goes from the highest byte down: 300 in two bytes is 01 2C. Bits above `size` bytes are
    // dropped, so callers pass a size from bytesFor() or larger.
    for (std::size_t index = size; index-- > 0;) out.append(static_cast<char>((value >> (8 * index)) & 0xFF));
}

// Writes one list: `objects` and `strings` start empty and are not cleared, so each list takes a
// new Writer. It keeps pointers into the tree given to write(), which must stay unchanged until
// that returns.
class Writer {
public:
    QByteArray write(const PropertyListValue& root)
    {
        // Numbering must be finished before any byte is written, because the reference width
        // depends on the number of objects. The array ["a", 1, "a"] gives three objects: 0 the
        // array, 1 the text and 2 the number, with references 1, 2, 1.
        add(root);
        QByteArray out = header.toByteArray();
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects.size());
        // The largest index decides the width: 256 objects need one byte, 257 need two. add() has
        // put in at least the root, so the subtraction cannot wrap.
        referenceSize = bytesFor(objects.size() - 1);
        for (const Flat& flat : objects) {
            // For that array the offsets are 8, 12 and 14: the header takes 8 bytes, the array 4
            // (A3 01 02 01), the text 2 (51 61) and the number 2 (10 01). The table then starts at
            // 16.
            offsets.push_back(static_cast<std::uint64_t>(out.size()));
            if (const auto* text = std::get_if<QString>(&flat.item))
                appendString(out, *text);
            else
                appendObject(out, *std::get<const PropertyListValue*>(flat.item), flat.references);
        }
        const auto tableOffset = static_cast<std::uint64_t>(out.size());
        // Each object starts before the table, so a width that holds the table's offset holds the
        // others too.
        const std::size_t offsetSize = bytesFor(tableOffset);
        for (std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
        // Six zero bytes bring the widths to bytes 6 and 7 of the trailer, where readTrailer()
        // looks for them; with three eight-byte numbers it comes to 32 bytes.
        out.append(6, '\0');
        out.append(static_cast<char>(offsetSize));
        out.append(static_cast<char>(referenceSize));
        appendBigEndian(out, objects.size(), 8);
        // The root was added first, so the top object is index 0.
        appendBigEndian(out, 0, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // Objects in the order of their indexes: a container comes before its elements.
    struct Flat {
        // A string is held by value, since it may be a dictionary key, which is not a
        // PropertyListValue; anything else is pointed to in the caller's tree.
        std::variant<const PropertyListValue*, QString> item;
        std::vector<std::uint64_t> references;
    };
    std::vector<Flat> objects;
    QHash<QString, std::uint64_t> strings; // equal strings (keys above all) are written once
    std::size_t referenceSize = 1;

    std::uint64_t addString(const QString& text)
    {
        if (const auto found = strings.constFind(text); found != strings.constEnd()) return *found;
        objects.push_back({text, {}});
        return strings[text] = objects.size() - 1;
    }

    // Numbers a value and what it contains, and returns its index. Only strings are merged: two
    // equal numbers or arrays become two objects.
    std::uint64_t add(const PropertyListValue& value)
    {
        if (const auto* text = value.get<QString>()) return addString(*text);
        // The container takes its index before its elements are added. The references are gathered
        // in a local vector and stored by index at the end, because the recursion may grow
        // `objects` and move its items.
        const std::uint64_t index = objects.size();
        objects.push_back({&value, {}});
        std::vector<std::uint64_t> references;
        if (const auto* elements = value.get<PropertyListValue::Array>()) {
            for (const PropertyListValue& element : *elements) references.push_back(add(element));
        } else if (const auto* entries = value.get<PropertyListValue::Dictionary>()) {
            // Two passes, keys and then values, give the order that Reader::dictionaryValue
            // expects.
            for (const PropertyListEntry& entry : *entries) references.push_back(addString(entry.key));
            for (const PropertyListEntry& entry : *entries) references.push_back(add(entry.value));
        }
        objects[index].references = std::move(references);
        return index;
    }

    static void appendMarker(QByteArray& out, unsigned kind, std::uint64_t count)
    {
        // A count of 14 for an ASCII string gives the single byte 5E; 15 gives 5F 10 0F, the count
        // following as an integer object.
        if (count < longCount) {
            out.append(static_cast<char>(kind << 4 | count));
            return;
        }
        out.append(static_cast<char>(kind << 4 | longCount));
        appendInteger(out, count);
    }

    static void appendInteger(QByteArray& out, std::int64_t value)
    {
        const auto bits = static_cast<std::uint64_t>(value);
        // Only eight bytes are read as signed.
        const std::size_t size = value < 0 ? 8 : std::bit_ceil(bytesFor(bits));
        out.append(static_cast<char>(integer << 4 | std::countr_zero(size)));
        appendBigEndian(out, bits, size);
    }

    static void appendString(QByteArray& out, const QString& text)
    {
        // One character from 0x80 up turns the whole text to UTF-16, even if Latin-1 could hold
        // it. An empty text counts as ASCII and becomes the single byte 50.
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 0x80; });
        if (ascii) {
            appendMarker(out, asciiString, static_cast<std::uint64_t>(text.size()));
            out.append(text.toLatin1());
            return;
        }
        // The count is in 16-bit units, as the reader takes it, so a character outside the basic
        // plane counts as two.
        appendMarker(out, utf16String, static_cast<std::uint64_t>(text.size()));
        for (QChar character : text) appendBigEndian(out, character.unicode(), 2);
    }

    // Writes one object's marker and contents. Containers write only references to their elements,
    // which are objects of their own with places in the table.
    void appendObject(QByteArray& out, const PropertyListValue& value, const std::vector<std::uint64_t>& references) const
    {
        std::visit(
            [&](const auto& content) {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    out.append('\0');
                } else if constexpr (std::is_same_v<T, bool>) {
                    out.append(static_cast<char>(content ? 0x09 : 0x08));
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    appendInteger(out, content);
                } else if constexpr (std::is_same_v<T, double>) {
                    out.append(static_cast<char>(real << 4 | 3));
                    appendBigEndian(out, std::bit_cast<std::uint64_t>(content), 8);
                } else if constexpr (std::is_same_v<T, PropertyListDate>) {
                    out.append(static_cast<char>(date << 4 | 3));
                    appendBigEndian(out, std::bit_cast<std::uint64_t>(content.seconds), 8);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    appendMarker(out, data, static_cast<std::uint64_t>(content.size()));
                    out.append(content);
                } else if constexpr (std::is_same_v<T, PropertyListUid>) {
                    // The uid's marker holds the size less one, unlike the integer's power of two:
                    // 5 becomes 80 05 and 300 becomes 81 01 2C.
                    const std::size_t size = std::bit_ceil(bytesFor(content.value));
                    out.append(static_cast<char>(uid << 4 | (size - 1)));
                    appendBigEndian(out, content.value, size);
                } else if constexpr (std::is_same_v<T, PropertyListValue::Array>) {
                    appendMarker(out, array, content.size());
                    // The references must match the count just written: one for each element here,
                    // two for each entry in a dictionary, as add() gathered them.
                    appendReferences(out, references);
                } else if constexpr (std::is_same_v<T, PropertyListValue::Dictionary>) {
                    appendMarker(out, dictionary, content.size());
                    appendReferences(out, references);
                }
                // Strings are written by appendString.
            },
            value.value);
    }

    void appendReferences(QByteArray& out, const std::vector<std::uint64_t>& references) const
    {
        // Uses the width set in write() before the first object, the same one the trailer tells
        // the reader.
        for (std::uint64_t reference : references) appendBigEndian(out, reference, referenceSize);
    }
};

} // namespace

std::expected<PropertyListValue, BinaryPropertyListError> readBinaryPropertyList(QByteArrayView bytes,
                                                                                std::uint64_t largestCost)
{
    return Reader(bytes, largestCost).read();
}

QByteArray writeBinaryPropertyList(const PropertyListValue& root)
{
    return Writer().write(root);
}

} // namespace corvane
