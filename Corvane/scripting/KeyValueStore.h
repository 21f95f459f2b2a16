#pragma once

#include "Corvane/scripting/CodingKey.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace corvane {

// The settings string between its coder and its text: an ordered list of key and value texts.
// Pairs are only appended, never replaced, removed or sorted; two pairs may share a key, and a
// lookup finds the first. The text is "key=value" pairs joined with ";", with no quoting or
// escaping. Separators are whole user-perceived characters: a ";" or "=" joined to a following
// combining mark is none. Keys are compared under Unicode canonical equivalence, except one holding
// more than 30 combining marks in a row, which no text needs: it is compared as written, so that
// reading a text of any make takes time in proportion to its length. Lookups go through an index of
// the keys, so that a text of many pairs is read in one pass over it and not once per key looked up.
//
// One store serves one encode or decode call, shared by reference between all its coders.
class KeyValueStore {
public:
    struct Pair {
        QString key;
        QString value;
        friend bool operator==(const Pair&, const Pair&) = default;
    };

    // The pairs, in the order they were read or set.
    std::vector<Pair> keyValueStrings() const;

    // The pairs as "key=value" joined with ";"; the empty text when there are none.
    QString render() const;
    // Appends the text's pairs. Empty pieces between ";" and pieces without "=" are dropped; the
    // first "=" ends the key. Nothing is trimmed. Never fails.
    void parse(const QString& text);
    // Appends one pair, even when a pair with that key path exists.
    void set(const QString& value, const CodingPath& path);

    // The value of the first pair at the path's key path, or the empty text.
    QString value(const CodingPath& path) const;
    // Whether a pair lies at the path's key path or beneath it (its key continues with ".").
    bool contains(const CodingPath& path) const;
    // The pairs at or beneath the path's key path, all of them and not only a list's direct
    // elements; 0 for the root.
    std::int64_t count(const CodingPath& path) const;

    // Whether a value text reads back as itself between its "=" and the next ";": one that holds
    // ";", begins with a mark that joins the "=" or ends with one that joins the ";" does not.
    static bool readsBackUnchanged(const QString& value);

private:
    // A pair as views into the texts the store keeps: reading a text makes no string per pair.
    struct StoredPair {
        QStringView key;
        QStringView value;
        QStringView normalizedKey; // in NFC, for comparisons
    };
    struct ViewHash {
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };

    // Keeps the text as long as the store lives (its characters never move) and gives a view of it.
    QStringView kept(QString text);
    void append(QStringView key, QStringView value);
    bool isAtOrBeneath(std::size_t pair, const QString& normalizedKeyPath) const;
    // The pairs that may lie at or beneath the key path: those whose key has its first step.
    const std::vector<std::size_t>* candidates(const QString& normalizedKeyPath) const;

    std::vector<QString> texts_;
    std::vector<StoredPair> pairs_;
    std::unordered_map<QStringView, std::size_t, ViewHash> firstPairOfKey_; // by normalized key
    // The pairs by the normalized key's text before its first "." (all of it without one): a pair
    // at or beneath a key path always shares the path's, whether its "." are steps or not.
    std::unordered_map<QStringView, std::vector<std::size_t>, ViewHash> pairsByFirstStep_;
};

} // namespace corvane
