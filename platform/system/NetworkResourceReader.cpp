// The network module's side of readUrl(): http: and https: resources read through libcurl, built
// into libCorvaneNetwork.so with the libraries it brings.

#include "platform/system/NetworkResourceReader.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace corvane {
namespace {

constexpr long maximumRedirects = 5;
// A host that does not accept a connection within this time is given up even when the whole
// transfer is allowed to take longer.
constexpr std::chrono::milliseconds maximumConnectTime{5000};

void initialiseCurlOnce()
{
    // Not thread-safe in itself, so it runs exactly once, before the first handle is made.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

struct Transfer {
    QByteArray bytes;
    qint64 maximumBytes = 0;
    bool exceeded = false;
};

size_t appendReceived(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    if (static_cast<qint64>(length) > transfer.maximumBytes - transfer.bytes.size()) {
        transfer.exceeded = true;
        return 0; // anything but the length given stops the transfer
    }
    transfer.bytes.append(data, static_cast<qsizetype>(length));
    return length;
}

UrlReadError transferError(CURLcode code, const Transfer& transfer)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlReadError::unsupportedScheme; // a redirect elsewhere
    case CURLE_OPERATION_TIMEDOUT: return UrlReadError::timedOut;
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_TOO_MANY_REDIRECTS: return UrlReadError::httpStatus;
    case CURLE_FILESIZE_EXCEEDED: return UrlReadError::tooLarge;
    case CURLE_WRITE_ERROR: return transfer.exceeded ? UrlReadError::tooLarge : UrlReadError::unreadable;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return UrlReadError::connectionFailed;
    default: return UrlReadError::unreadable;
    }
}

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The hosts reached without a proxy: the user's own list and this machine, which no proxy serves.
const std::string& hostsWithoutProxy()
{
    static const std::string hosts = [] {
        std::string list = qEnvironmentVariable("no_proxy", qEnvironmentVariable("NO_PROXY")).toStdString();
        if (!list.empty()) list += ',';
        return list + "localhost,127.0.0.1,::1";
    }();
    return hosts;
}

long milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(duration.count(), 1));
}

} // namespace

std::expected<QByteArray, UrlReadError> readNetworkResource(const QUrl& url, const UrlReadOptions& options)
{
    initialiseCurlOnce();
    const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle) return std::unexpected(UrlReadError::connectionFailed);
    CURL* const curl = handle.get();

    Transfer transfer;
    transfer.maximumBytes = options.maximumBytes;
    const QByteArray address = url.adjusted(QUrl::RemoveFragment).toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maximumRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, hostsWithoutProxy().c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // timeouts without signals, as threads need
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(options.timeout));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(std::min(options.timeout, maximumConnectTime)));
    // A declared length above the limit stops the transfer before any byte is received; the
    // write callback catches a resource without one.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maximumBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReceived);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) return std::unexpected(transferError(code, transfer));
    // What is left after the redirects must be a success: a redirect without a target is not.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return std::unexpected(UrlReadError::httpStatus);
    return std::move(transfer.bytes);
}

} // namespace corvane

extern "C" __attribute__((visibility("default"))) corvane::NetworkResourceReader corvaneNetworkResourceReader()
{
    return &corvane::readNetworkResource;
}
