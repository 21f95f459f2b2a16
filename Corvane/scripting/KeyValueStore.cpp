#include "Corvane/scripting/KeyValueStore.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

// More non-starters in a row than any text needs (Unicode's stream-safe limit). Putting a run of
// combining marks in canonical order takes the square of its length, so a key holding a longer run
// is compared as written: no real key has one, and normalization stays linear in the text.
constexpr qsizetype longestMarkRun = 30;

bool holdsLongMarkRun(QStringView text)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        run = QChar::combiningClass(c) == 0 ? 0 : run + 1;
        if (run > longestMarkRun) return true;
    }
    return false;
}

// Text below U+0300 holds no combining mark and no character that normalization changes: it is in
// NFC as it is, and most keys are such text.
bool isNormalizedAsWritten(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x300; });
}

// Whether the key is compared as it is written: it is in NFC already, or too odd to normalize.
bool isComparedAsWritten(QStringView key) { return isNormalizedAsWritten(key) || holdsLongMarkRun(key); }

QString normalizedKey(const QString& text)
{
    return isComparedAsWritten(text) ? text : text.normalized(QString::NormalizationForm_C);
}

// The text before the first "." of a key, all of it without one.
QStringView firstStep(QStringView normalizedKey)
{
    const qsizetype dot = normalizedKey.indexOf(u'.');
    return dot < 0 ? normalizedKey : normalizedKey.first(dot);
}

// The pair separator, also in its canonically equivalent spelling: U+037E GREEK QUESTION MARK is ";".
bool isPairSeparator(char16_t c) { return c == u';' || c == u'\u037E'; }

// Whether the code units at positions are user-perceived characters of their own. An ASCII
// character never joins its neighbour, so a unit between two of them (or the text's ends) stands
// alone; only elsewhere are the text's boundaries needed, found once for the whole text.
class StandAloneUnits {
public:
    explicit StandAloneUnits(const QString& text) : text_(text) {}

    bool standsAlone(qsizetype position)
    {
        const auto plain = [&](qsizetype at) { return at < 0 || at >= text_.size() || text_[at].unicode() < 0x80; };
        if (plain(position - 1) && plain(position + 1)) return true;
        if (!boundaries_) boundaries_.emplace(QTextBoundaryFinder::Grapheme, text_);
        boundaries_->setPosition(position);
        if (!boundaries_->isAtBoundary()) return false;
        boundaries_->setPosition(position + 1);
        return boundaries_->isAtBoundary();
    }

private:
    const QString& text_;
    std::optional<QTextBoundaryFinder> boundaries_;
};

// Whether a user-perceived character ends after the "." at position - 1. Only the characters
// beside that position decide it ("." joins nothing before it), so only they are looked at: a
// lookup must not walk every long key it compares.
bool isBoundaryAfterDot(QStringView text, qsizetype position)
{
    const QString around = text.sliced(position - 1, std::min<qsizetype>(3, text.size() - position + 1)).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around);
    finder.setPosition(1);
    return finder.isAtBoundary();
}

} // namespace

std::vector<KeyValueStore::Pair> KeyValueStore::keyValueStrings() const
{
    std::vector<Pair> pairs;
    pairs.reserve(pairs_.size());
    for (const StoredPair& pair : pairs_) pairs.push_back({pair.key.toString(), pair.value.toString()});
    return pairs;
}

QString KeyValueStore::render() const
{
    QString text;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (i > 0) text += u';';
        text += pairs_[i].key;
        text += u'=';
        text += pairs_[i].value;
    }
    return text;
}

void KeyValueStore::parse(const QString& text)
{
    const QStringView whole = kept(text);
    // At most a pair a separator, and one more: a text of many pairs grows the list once.
    pairs_.reserve(pairs_.size() + static_cast<std::size_t>(whole.count(u';') + whole.count(u'\u037E')) + 1);
    StandAloneUnits units(text);
    qsizetype pieceStart = 0;
    qsizetype equals = -1; // the piece's first "=" standing alone, if any
    const auto addPiece = [&](qsizetype pieceEnd) {
        // Without "=" it is no pair (an empty piece among them).
        if (equals >= 0)
            append(whole.sliced(pieceStart, equals - pieceStart), whole.sliced(equals + 1, pieceEnd - equals - 1));
        pieceStart = pieceEnd + 1;
        equals = -1;
    };
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const char16_t c = whole[i].unicode();
        const bool separator = isPairSeparator(c);
        if (!separator && (c != u'=' || equals >= 0)) continue;
        if (!units.standsAlone(i)) continue;
        if (separator) addPiece(i);
        else equals = i;
    }
    addPiece(whole.size());
}

void KeyValueStore::set(const QString& value, const CodingPath& path)
{
    const QStringView key = kept(keyPath(path));
    append(key, kept(value));
}

QStringView KeyValueStore::kept(QString text)
{
    texts_.push_back(std::move(text));
    return texts_.back();
}

void KeyValueStore::append(QStringView key, QStringView value)
{
    const std::size_t index = pairs_.size();
    const QStringView normalized =
        isComparedAsWritten(key) ? key : kept(key.toString().normalized(QString::NormalizationForm_C));
    firstPairOfKey_.try_emplace(normalized, index);
    pairsByFirstStep_[firstStep(normalized)].push_back(index);
    pairs_.push_back({key, value, normalized});
}

QString KeyValueStore::value(const CodingPath& path) const
{
    const auto found = firstPairOfKey_.find(normalizedKey(keyPath(path)));
    return found == firstPairOfKey_.end() ? QString() : pairs_[found->second].value.toString();
}

bool KeyValueStore::contains(const CodingPath& path) const
{
    const auto key = normalizedKey(keyPath(path));
    if (firstPairOfKey_.contains(key)) return true;
    if (const auto* pairs = candidates(key))
        return std::ranges::any_of(*pairs, [&](std::size_t pair) { return isAtOrBeneath(pair, key); });
    return false;
}

std::int64_t KeyValueStore::count(const CodingPath& path) const
{
    if (path.empty()) return 0;
    const auto key = normalizedKey(keyPath(path));
    const auto* pairs = candidates(key);
    if (!pairs) return 0;
    return std::ranges::count_if(*pairs, [&](std::size_t pair) { return isAtOrBeneath(pair, key); });
}

const std::vector<std::size_t>* KeyValueStore::candidates(const QString& normalizedKeyPath) const
{
    const auto found = pairsByFirstStep_.find(firstStep(normalizedKeyPath));
    return found == pairsByFirstStep_.end() ? nullptr : &found->second;
}

bool KeyValueStore::readsBackUnchanged(const QString& value)
{
    KeyValueStore probe;
    probe.parse(u"k="_s + value + u";k="_s);
    return probe.keyValueStrings() == std::vector<Pair>{{u"k"_s, value}, {u"k"_s, QString()}};
}

bool KeyValueStore::isAtOrBeneath(std::size_t pair, const QString& normalizedKeyPath) const
{
    const QStringView key = pairs_[pair].normalizedKey;
    if (key == normalizedKeyPath) return true;
    // The "." must be a character of its own: joined to a combining mark it is no path step.
    const auto prefixLength = normalizedKeyPath.size() + 1;
    return key.size() >= prefixLength && key.startsWith(normalizedKeyPath) && key[normalizedKeyPath.size()] == u'.' &&
           isBoundaryAfterDot(key, prefixLength);
}

} // namespace corvane
