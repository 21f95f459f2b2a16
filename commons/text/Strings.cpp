/*
 * Small text helpers without state of their own; randomName() draws from Qt's global generator.
 */
#include "commons/text/Strings.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace wren {

std::string md5(std::string_view text)
{
    // Wraps the caller's bytes without copying them; they only need to last until the hash is
    // computed.
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

std::string trimmingQuotes(std::string_view text)
{
    constexpr std::string_view quotes = "\"'";
    const auto first = text.find_first_not_of(quotes);
    // Empty text or nothing but quotes: substr() would throw for this position.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(quotes);
    return std::string(text.substr(first, last - first + 1));
}

std::string randomName()
{
    static constexpr std::array<std::string_view, 9> syllables{"ma", "dag", "tri", "bla", "man", "mul", "luc", "et", "wol"};
    QRandomGenerator& random = *QRandomGenerator::global();
    // The upper bound is exclusive: bounded(2, 5) gives 2 to 4, so the count is 3 to 5.
    const int count = 1 + random.bounded(2, 5);
    std::string name;
    for (int i = 0; i < count; ++i)
        name += syllables[random.bounded(static_cast<quint32>(syllables.size()))];
    return name;
}

} // namespace wren
