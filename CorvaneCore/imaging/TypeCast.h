#pragma once

// Checked casts of loosely typed values (property lists, window information, pasteboard data)
// to the few types that the core reads from them. The stored type must be the target type
// itself: nothing is converted, so a text never becomes a map and a number never a Boolean.

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <optional>

namespace corvane {

template <typename T>
concept CastTarget = std::same_as<T, bool> || std::same_as<T, QVariantMap> || std::same_as<T, QImage> ||
                     std::same_as<T, QUrl> || std::same_as<T, QByteArray>;

template <CastTarget T>
std::optional<T> cast(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return value.value<T>();
}

} // namespace corvane
