#include "Corvane/scripting/KeyValueStore.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

// More non-starters in a row than any text needs (Unicode's stream-safe limit). Putting a run of
// combining marks in canonical order takes the square of its length, so a key holding a longer run
// is compared as written: no real key has one, and normalization stays linear in the text.
constexpr qsizetype longestMarkRun = 30;

bool holdsLongMarkRun(const QString& text)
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

QString normalizedKey(const QString& text)
{
    return holdsLongMarkRun(text) ? text : text.normalized(QString::NormalizationForm_C);
}

// The user-perceived characters of a text, as [start, end) positions.
std::vector<std::pair<qsizetype, qsizetype>> graphemeClusters(const QString& text)
{
    std::vector<std::pair<qsizetype, qsizetype>> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        clusters.emplace_back(start, finder.position());
        start = finder.position();
    }
    return clusters;
}

// Whether the character is the separator, also in its canonically equivalent spelling: U+037E
// GREEK QUESTION MARK is ";". A character of more than one code unit is never one of them.
bool isCharacter(const QString& text, std::pair<qsizetype, qsizetype> cluster, char16_t separator)
{
    if (cluster.second - cluster.first != 1) return false;
    const char16_t c = text[cluster.first].unicode();
    return c == separator || (separator == u';' && c == u'\u037E');
}

// Whether a user-perceived character ends after the "." at position - 1. Only the characters
// beside that position decide it ("." joins nothing before it), so only they are looked at: a
// lookup must not walk every long key it compares.
bool isBoundaryAfterDot(const QString& text, qsizetype position)
{
    const QString around = text.sliced(position - 1, std::min<qsizetype>(3, text.size() - position + 1));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around);
    finder.setPosition(1);
    return finder.isAtBoundary();
}

} // namespace

QString KeyValueStore::render() const
{
    QString text;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (i > 0) text += u';';
        text += pairs_[i].key + u'=' + pairs_[i].value;
    }
    return text;
}

void KeyValueStore::parse(const QString& text)
{
    const auto clusters = graphemeClusters(text);
    auto pieceStart = clusters.begin();
    const auto addPiece = [&](auto pieceEnd) {
        const auto equals = std::find_if(pieceStart, pieceEnd, [&](auto c) { return isCharacter(text, c, u'='); });
        if (equals == pieceEnd) return; // no "=": not a pair (an empty piece among them)
        const qsizetype keyStart = pieceStart->first;
        const qsizetype valueEnd = std::prev(pieceEnd)->second;
        pairs_.push_back({text.sliced(keyStart, equals->first - keyStart), text.sliced(equals->second, valueEnd - equals->second)});
        normalizedKeys_.push_back(normalizedKey(pairs_.back().key));
    };
    for (auto it = clusters.begin(); it != clusters.end(); ++it) {
        if (!isCharacter(text, *it, u';')) continue;
        addPiece(it);
        pieceStart = std::next(it);
    }
    addPiece(clusters.end());
}

void KeyValueStore::set(const QString& value, const CodingPath& path)
{
    pairs_.push_back({keyPath(path), value});
    normalizedKeys_.push_back(normalizedKey(pairs_.back().key));
}

QString KeyValueStore::value(const CodingPath& path) const
{
    const auto key = normalizedKey(keyPath(path));
    const auto found = std::find(normalizedKeys_.begin(), normalizedKeys_.end(), key);
    return found == normalizedKeys_.end() ? QString() : pairs_[static_cast<std::size_t>(found - normalizedKeys_.begin())].value;
}

bool KeyValueStore::contains(const CodingPath& path) const
{
    const auto key = normalizedKey(keyPath(path));
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        if (isAtOrBeneath(i, key)) return true;
    return false;
}

std::int64_t KeyValueStore::count(const CodingPath& path) const
{
    if (path.empty()) return 0;
    const auto key = normalizedKey(keyPath(path));
    std::int64_t found = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        if (isAtOrBeneath(i, key)) ++found;
    return found;
}

bool KeyValueStore::readsBackUnchanged(const QString& value)
{
    KeyValueStore probe;
    probe.parse(u"k="_s + value + u";k="_s);
    return probe.pairs_ == std::vector<Pair>{{u"k"_s, value}, {u"k"_s, QString()}};
}

bool KeyValueStore::isAtOrBeneath(std::size_t pair, const QString& normalizedKeyPath) const
{
    const QString& key = normalizedKeys_[pair];
    if (key == normalizedKeyPath) return true;
    // The "." must be a character of its own: joined to a combining mark it is no path step.
    const auto prefixLength = normalizedKeyPath.size() + 1;
    return key.size() >= prefixLength && key.startsWith(normalizedKeyPath) && key[normalizedKeyPath.size()] == u'.' &&
           isBoundaryAfterDot(key, prefixLength);
}

} // namespace corvane
