#include "Corvane/app/AppUrlRequest.h"

#include <QByteArray>
#include <QStringDecoder>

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
    const QByteArray item = query.left(query.indexOf('&') < 0 ? query.size() : query.indexOf('&'));
    const qsizetype equals = item.indexOf('=');
    if (equals < 0) return QueryItem{QUrl::fromPercentEncoding(item), std::nullopt};
    return QueryItem{QUrl::fromPercentEncoding(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1))};
}

// Base64 with no leniency: every character of the alphabet, padded to whole groups of four.
std::optional<QByteArray> strictBase64(const QString& value)
{
    for (const QChar character : value)
        if (character.unicode() > 0x7f) return std::nullopt;
    const QByteArray encoded = value.toLatin1();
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
    if (decoder.hasError()) return std::nullopt;
    return text;
}

} // namespace

std::optional<AppUrlRequest> appUrlRequest(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isValid()) return std::nullopt;
    const auto item = firstQueryItem(urls.first());
    if (!item || !item->value) return std::nullopt;
    if (item->name == QLatin1String("text")) {
        const auto bytes = strictBase64(*item->value);
        if (!bytes) return std::nullopt;
        const auto text = utf8Text(*bytes);
        if (!text) return std::nullopt;
        return TextRequest{*text};
    }
    if (item->name == QLatin1String("pasteboard")) return ClipboardRequest{*item->value};
    return std::nullopt;
}

} // namespace corvane
