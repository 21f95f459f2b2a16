/*
 * Turns the URLs handed to the application into at most one request, read from the first query
 * item of the first URL: "text" brings a document's text, "pasteboard" asks for the clipboard.
 * Scheme, host and path play no part in the choice. A text goes through percent escapes, then
 * base64, then UTF-8, and a failure in either of the last two is logged. Whatever else does not
 * fit gives no request and no message.
 */
#include "Corvane/app/AppUrlRequest.h"

#include "commons/logging/AppLogger.h"

#include <QByteArray>
#include <QStringDecoder>

#include <expected>

namespace corvane {
namespace {

struct QueryItem {
    QString name;
    std::optional<QString> value; // none for an item without "="
};

// The first item of the query as written, with its percent escapes resolved; "+" stays "+".
std::optional<QueryItem> firstQueryItem(const QUrl& url)
{
    if (!url.hasQuery()) return std::nullopt;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    if (query.isEmpty()) return std::nullopt;
    // The item is split before its escapes are resolved, so an escaped "&" or "=" stays inside its
    // part: "text=SGk%3D&x=1" gives the name "text" and the value "SGk=", which decodes to "Hi".
    const QByteArray item = query.left(query.indexOf('&') < 0 ? query.size() : query.indexOf('&'));
    const qsizetype equals = item.indexOf('=');
    if (equals < 0) return QueryItem{QUrl::fromPercentEncoding(item), std::nullopt};
    return QueryItem{QUrl::fromPercentEncoding(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1))};
}

// Base64 with no leniency: every character of the alphabet, padded to whole groups of four.
std::optional<QByteArray> strictBase64(const QString& value)
{
    // Checked before toLatin1(), which cannot represent every character.
    for (const QChar character : value)
        if (character.unicode() > 0x7f) return std::nullopt;
    const QByteArray encoded = value.toLatin1();
    // "SGk" has three characters and is refused here. An empty value passes and ends as an empty
    // text.
    if (encoded.size() % 4 != 0) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // The text exactly as encoded: a leading byte-order mark is kept.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // decode() puts replacement characters where bytes are not UTF-8 and goes on, so only this
    // check keeps a damaged text from becoming a document.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// The text of a "text" item's value.
std::expected<QString, AppUrlTextError> decodedUrlText(const QString& value)
{
    const auto bytes = strictBase64(value);
    if (!bytes) return std::unexpected(AppUrlTextError::notBase64);
    const auto text = utf8Text(*bytes);
    if (!text) return std::unexpected(AppUrlTextError::notUtf8);
    return *text;
}

} // namespace

std::string errorDescription(AppUrlTextError error)
{
    switch (error) {
    case AppUrlTextError::notBase64: return "The text of a corvane: URL is not base64: no document is made.";
    case AppUrlTextError::notUtf8: return "The text of a corvane: URL is not UTF-8: no document is made.";
    }
    return "The text of a corvane: URL could not be decoded.";
}

std::optional<std::string> errorFailureReason(AppUrlTextError error)
{
    switch (error) {
    case AppUrlTextError::notBase64:
        return "The value of \"text\" must be base64 padded to whole groups of four, with no other character.";
    case AppUrlTextError::notUtf8: return "The value of \"text\" must be the base64 of UTF-8 text.";
    }
    return std::nullopt;
}

std::optional<AppUrlRequest> appUrlRequest(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isValid()) return std::nullopt;
    const auto item = firstQueryItem(urls.first());
    // An item needs its "=": "pasteboard" alone is dropped, "pasteboard=" is taken with an empty
    // value.
    if (!item || !item->value) return std::nullopt;
    if (item->name == QLatin1String("text")) {
        auto text = decodedUrlText(*item->value);
        if (!text) {
            wren::AppLogger::error(text.error(), "application(_:open:)", __LINE__);
            return std::nullopt;
        }
        return TextRequest{std::move(*text)};
    }
    if (item->name == QLatin1String("pasteboard")) return ClipboardRequest{*item->value};
    return std::nullopt;
}

} // namespace corvane
