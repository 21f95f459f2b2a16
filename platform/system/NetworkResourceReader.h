#pragma once

// The reader of http: and https: resources behind readUrl(), a module of its own
// (libCorvaneNetwork.so) that readUrl() opens for the first web address.

#include "platform/system/UrlReader.h"

namespace corvane {

// The whole resource, following a few redirects to http: and https: only; a status of 400 or more
// fails. The URL is a network URL with a host.
std::expected<QByteArray, UrlReadError> readNetworkResource(const QUrl& url, const UrlReadOptions& options);

using NetworkResourceReader = std::expected<QByteArray, UrlReadError> (*)(const QUrl&, const UrlReadOptions&);
using NetworkModuleEntry = NetworkResourceReader (*)();
inline constexpr const char* networkModuleFileName = "libCorvaneNetwork.so";
inline constexpr const char* networkModuleEntryName = "corvaneNetworkResourceReader";

} // namespace corvane
