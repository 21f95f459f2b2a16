/*
 * Makes pairs of functions without state that convert between stored numbers and what a control
 * shows or returns, sharing one number test and one truncation.
 */
#include "Corvane/panels/ValueTransformers.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

bool isNumber(const QVariant& value)
{
    // Booleans count as numbers, so true becomes 1, but a text such as "12" does not and takes the
    // fallback.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The integer part, cut toward zero; 0 for what has none (NaN) and the nearest end beyond the range.
qint64 truncatedInteger(const QVariant& value)
{
    // Integers skip the detour through double, which would round large ones beyond 2^53.
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) return value.toLongLong();
    const double real = std::trunc(value.toDouble());
    if (std::isnan(real)) return 0;
    // This literal rounds up to 2^63 as a double, the first value whose cast would be undefined.
    // Infinities end at these two limits as well.
    if (real >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (real <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(real);
}

} // namespace

ValueTransformer IntToStringValueTransformer()
{
    ValueTransformer transformer;
    transformer.transformedValue = [](const QVariant& value) -> QVariant {
        if (!isNumber(value)) return QStringLiteral("0");
        return QString::number(truncatedInteger(value));
    };
    transformer.reverseTransformedValue = [](const QVariant& value) -> QVariant {
        if (value.typeId() != QMetaType::QString) return qint64(0);
        const QString text = value.toString();
        // Digits only, after one optional sign: no spaces, no fraction, no exponent.
        const qsizetype first = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
        if (text.size() <= first) return qint64(0);
        // isDigit also accepts digits of other scripts; the comparison with '9' leaves only 0 to
        // 9. So "-12" passes and "1.5" gives 0.
        for (qsizetype index = first; index < text.size(); ++index)
            if (!text[index].isDigit() || text[index].unicode() > '9') return qint64(0);
        bool valid = false;
        const qint64 number = text.toLongLong(&valid);
        return valid ? number : qint64(0);
    };
    return transformer;
}

ValueTransformer TruncatedIntValueTransformer()
{
    const auto truncated = [](const QVariant& value) -> QVariant {
        return isNumber(value) ? truncatedInteger(value) : qint64(0);
    };
    // One function serves both directions: 7.8 gives 7 and -7.8 gives -7.
    return {truncated, truncated};
}

} // namespace corvane
