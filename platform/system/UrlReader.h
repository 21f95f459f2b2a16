#pragma once

#include "platform/system/UrlReadError.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <expected>

namespace corvane {

struct UrlReadOptions {
    std::chrono::milliseconds timeout{10000}; // the whole transfer of a network resource
    qint64 maximumBytes = 256 * 1024 * 1024;
};

// True for the schemes the program ever reads: file: URLs of this machine (no host, or
// "localhost"), http: and https: (with a host).
bool isReadableUrl(const QUrl& url);

// The whole resource at a URL, synchronously. A file: URL reads a regular file only: a folder,
// device or pipe is unreadable and is never opened in a way that could block. http: and https:
// follow a few redirects, to http: and https: only; a status of 400 or more fails. No other
// scheme is ever opened. Safe to call from any thread.
std::expected<QByteArray, UrlReadError> readUrl(const QUrl& url, const UrlReadOptions& options = {});

} // namespace corvane
