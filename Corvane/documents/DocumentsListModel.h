#pragma once

#include "Corvane/documents/DocumentMarker.h"

#include <QAbstractListModel>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class CorvaneDocument;

// The rows of the documents browser: one per listed document, in the manager's order.
//
// A new list is applied as the row insertions and removals that lead to it, so the rows of the
// documents that stay keep their thumbnail and their marker. Thumbnails are held only for the
// rows the view shows: they are decoded on the thread pool when a row comes into view and dropped
// when it leaves. Markers are read from the document's content record on first display.
class DocumentsListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Document = std::shared_ptr<CorvaneDocument>;

    enum Role {
        DocumentRole = Qt::UserRole + 1, // the CorvaneDocument*
        MarkerRole,                      // DocumentMarker as int
    };

    explicit DocumentsListModel(QObject* parent = nullptr);
    ~DocumentsListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DecorationRole gives the thumbnail: a null image while it is not decoded or not held.
    // Qt::AccessibleTextRole names the row by its place ("Document 1" is the newest);
    // Qt::AccessibleDescriptionRole says "Movie" for a movie once its marker is read.
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<Document>& documents() const { return documents_; }
    void setDocuments(const std::vector<Document>& documents);
    Document document(int row) const;
    std::optional<int> row(const CorvaneDocument* document) const;

    // The rows in view, first to last (an empty range when first > last).
    void setVisibleRows(int first, int last);
    // A new thumbnail of that document was rendered: its row is decoded again when in view.
    void thumbnailDidUpdate(const CorvaneDocument* document);

    QImage thumbnail(int row) const;
    DocumentMarker marker(int row) const;

    // Decodes a thumbnail's PNG bytes on a worker; a null image when they hold no picture.
    using ThumbnailDecoder = std::function<QImage(const QByteArray& png)>;
    // Replaces decodeThumbnail, for the requests made from now on.
    void setThumbnailDecoder(ThumbnailDecoder decoder) { thumbnailDecoder_ = std::move(decoder); }

signals:
    // A decoded thumbnail reached its row.
    void thumbnailDidDecode(int row);

private:
    struct Item {
        QImage thumbnail;
        std::optional<DocumentMarker> marker;
        std::uint64_t pendingDecode = 0; // the request whose result the row waits for
        bool visible = false;
    };

    std::vector<Document> documents_;
    std::vector<Item> items_; // parallel to documents_
    std::uint64_t lastRequest_ = 0;
    ThumbnailDecoder thumbnailDecoder_;

    void removeRows(const std::vector<Document>& kept);
    void insertRows(const std::vector<Document>& documents);
    void reset(const std::vector<Document>& documents);
    void show(int row);
    void hide(int row);
    void readMarker(int row);
    void decodeThumbnail(int row);
    void didDecode(std::uint64_t request, QImage image);
    void rowDidChange(int row);
};

} // namespace corvane
