#include "Corvane/documents/DocumentsListModel.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/ThumbnailDecoding.h"
#include "Corvane/services/AppConfig.h"
#include "commons/logging/WorkerExceptions.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// What a worker needs to make a thumbnail without touching the document: the bytes the document
// holds, else the package whose "thumbnail.png" holds them.
struct ThumbnailSource {
    std::optional<QByteArray> png;
    std::optional<fs::path> package;
};

QByteArray thumbnailBytes(const ThumbnailSource& source)
{
    if (source.png) return *source.png;
    if (!source.package) return {};
    // The document logged a refused file when it read it.
    return readRegularFile(*source.package / "thumbnail.png").value_or(QByteArray());
}

const QImage& applicationIcon()
{
    static const QImage icon = image(QStringLiteral("AppIcon"), AppConfig::thumbnailSize);
    return icon;
}

} // namespace

DocumentsListModel::DocumentsListModel(QObject* parent) : QAbstractListModel(parent) {}

DocumentsListModel::~DocumentsListModel() = default;

int DocumentsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(documents_.size());
}

QVariant DocumentsListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int row = index.row();
    switch (role) {
    case Qt::DecorationRole: return thumbnail(row);
    // The rows show only pictures: assistive technology reads their place, and a movie says so.
    case Qt::AccessibleTextRole: return tr("Document %1").arg(row + 1);
    case Qt::AccessibleDescriptionRole: return marker(row) == DocumentMarker::video ? tr("Movie") : QVariant();
    case DocumentRole: return QVariant::fromValue(static_cast<void*>(documents_[row].get()));
    case MarkerRole: return static_cast<int>(marker(row));
    default: return {};
    }
}

DocumentsListModel::Document DocumentsListModel::document(int row) const
{
    return row >= 0 && row < rowCount() ? documents_[row] : nullptr;
}

std::optional<int> DocumentsListModel::row(const CorvaneDocument* document) const
{
    const auto found = std::ranges::find(documents_, document, &Document::get);
    if (found == documents_.end()) return std::nullopt;
    return static_cast<int>(found - documents_.begin());
}

QImage DocumentsListModel::thumbnail(int row) const
{
    return row >= 0 && row < rowCount() ? items_[row].thumbnail : QImage();
}

DocumentMarker DocumentsListModel::marker(int row) const
{
    return row >= 0 && row < rowCount() ? items_[row].marker.value_or(DocumentMarker::none) : DocumentMarker::none;
}

void DocumentsListModel::setDocuments(const std::vector<Document>& documents)
{
    removeRows(documents);
    insertRows(documents);
}

// Removes the rows of the documents that are not in the new list, each run of neighbours at once.
void DocumentsListModel::removeRows(const std::vector<Document>& kept)
{
    std::unordered_set<const CorvaneDocument*> keptDocuments;
    for (const Document& document : kept) keptDocuments.insert(document.get());
    for (int last = rowCount() - 1; last >= 0; --last) {
        if (keptDocuments.contains(documents_[last].get())) continue;
        int first = last;
        while (first > 0 && !keptDocuments.contains(documents_[first - 1].get())) --first;
        beginRemoveRows({}, first, last);
        documents_.erase(documents_.begin() + first, documents_.begin() + last + 1);
        items_.erase(items_.begin() + first, items_.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
}

// Inserts the new documents where the list has them. The manager only ever adds and removes, so
// the rows that stay keep their order; a list that moved them is taken whole.
void DocumentsListModel::insertRows(const std::vector<Document>& documents)
{
    std::unordered_set<const CorvaneDocument*> listed;
    for (const Document& document : documents_) listed.insert(document.get());
    for (std::size_t i = 0; i < documents.size();) {
        if (i < documents_.size() && documents_[i] == documents[i]) {
            ++i;
            continue;
        }
        if (listed.contains(documents[i].get())) return reset(documents);
        std::size_t end = i;
        while (end < documents.size() && !listed.contains(documents[end].get())) ++end;
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(end) - 1);
        documents_.insert(documents_.begin() + i, documents.begin() + i, documents.begin() + end);
        items_.insert(items_.begin() + i, end - i, Item());
        endInsertRows();
        i = end;
    }
}

void DocumentsListModel::reset(const std::vector<Document>& documents)
{
    beginResetModel();
    documents_ = documents;
    items_.assign(documents.size(), Item());
    endResetModel();
}

void DocumentsListModel::setVisibleRows(int first, int last)
{
    for (int row = 0; row < rowCount(); ++row) {
        if (row >= first && row <= last)
            show(row);
        else
            hide(row);
    }
}

void DocumentsListModel::show(int row)
{
    Item& item = items_[row];
    if (item.visible) return;
    item.visible = true;
    if (!item.marker) readMarker(row);
    if (item.thumbnail.isNull()) decodeThumbnail(row);
}

void DocumentsListModel::hide(int row)
{
    Item& item = items_[row];
    if (!item.visible) return;
    item.visible = false;
    item.pendingDecode = 0;
    if (!item.thumbnail.isNull()) {
        item.thumbnail = QImage();
        rowDidChange(row);
    }
}

void DocumentsListModel::thumbnailDidUpdate(const CorvaneDocument* document)
{
    const std::optional<int> found = row(document);
    if (!found || !items_[*found].visible) return;
    // The new rendering may come with new content: a recording set into a fresh document.
    readMarker(*found);
    decodeThumbnail(*found);
}

// The content's type is known without reading the record for a listed package; a document not
// listed may read it, so only rows in view ask.
void DocumentsListModel::readMarker(int row)
{
    const bool isMovie = documents_[row]->contentType() == ContentType::video;
    const DocumentMarker marker = isMovie ? DocumentMarker::video : DocumentMarker::none;
    if (items_[row].marker == marker) return;
    items_[row].marker = marker;
    rowDidChange(row);
}

// The row keeps what it shows until the new picture arrives.
void DocumentsListModel::decodeThumbnail(int row)
{
    const std::uint64_t request = ++lastRequest_;
    items_[row].pendingDecode = request;
    const Document& document = documents_[row];
    ThumbnailSource source{document->thumnailPngData(), document->documentUrl()};
    ThumbnailDecoder decode = thumbnailDecoder_ ? thumbnailDecoder_ : ThumbnailDecoder(&corvane::decodeThumbnail);
    renderPool().start([source = std::move(source), decode = std::move(decode), request, model = QPointer(this)] {
        // A picture that cannot be decoded shows the application's icon.
        QImage image = wren::catchingWorkerExceptions(
            "The thumbnail's decoding", [&] { return decode(thumbnailBytes(source)); }, [] { return QImage(); });
        // The application object outlives the model; the model is looked at on its own thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, request, image = std::move(image)]() mutable {
                if (model) model->didDecode(request, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void DocumentsListModel::didDecode(std::uint64_t request, QImage image)
{
    const auto found = std::ranges::find(items_, request, &Item::pendingDecode);
    if (found == items_.end()) return; // the row left the view or the list, or a newer one runs
    const int row = static_cast<int>(found - items_.begin());
    found->pendingDecode = 0;
    if (image.isNull()) {
        // No usable picture yet: one is rendered and announced, as the document does itself.
        documents_[row]->renderMissingThumbnail();
        image = applicationIcon();
    }
    found->thumbnail = std::move(image);
    rowDidChange(row);
    emit thumbnailDidDecode(row);
}

void DocumentsListModel::rowDidChange(int row)
{
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

} // namespace corvane
