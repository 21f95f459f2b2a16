/*
 * Formats a movie item's duration and render size as text that does not depend on the locale.
 */
#include "Corvane/controls/WFAVPlayerItemContext.h"

#include <array>
#include <charconv>
#include <string_view>

namespace corvane {
namespace {

// The shortest text that reads back to the same double; a whole value keeps ".0".
QString shortestDecimal(double value)
{
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room here.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // "12" consists of digits alone and becomes "12.0"; "1.5", "1e+30" and "nan" contain other
    // characters and stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string_view::npos) result += QStringLiteral(".0");
    return result;
}

} // namespace

QString WFAVPlayerItemContext::description() const
{
    return QStringLiteral("duration:%1s, renderSize:(%2, %3)")
        .arg(shortestDecimal(duration.seconds()), shortestDecimal(renderSize.width()),
             shortestDecimal(renderSize.height()));
}

} // namespace corvane
