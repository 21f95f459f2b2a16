#pragma once

#include "Corvane/controls/PictureFile.h"

#include <QFrame>
#include <QImage>
#include <QUrl>

#include <expected>
#include <optional>
#include <string>

class QMimeData;

namespace corvane {

// A framed picture that, while editable, takes a picture dropped or pasted onto it (image data,
// or a local image file, read as a regular file) and loses it to Delete. Its picture is bound
// under "value"; a picture set from code is never reported as the user's.
class ImageWell : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QImage value READ image WRITE setImage)

public:
    explicit ImageWell(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    // The picture that dropped or pasted data holds; an error (shown by the caller) otherwise.
    static std::expected<QImage, ImageWellError> imageFromMimeData(const QMimeData& mimeData);
    static std::expected<QImage, ImageWellError> imageFromUrl(const QUrl& url);
    // Takes the data as the user's edit; a refusal is shown to the user and changes nothing.
    void takeMimeData(const QMimeData& mimeData);

    QSize sizeHint() const override { return {200, 60}; }

signals:
    // The user put a picture in or took it out (a null image).
    void valueEdited(const QImage& image);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void edit(const QImage& image);
    // Paste and Delete, which the well takes before the window's shortcuts while it is editable.
    bool isEditingKey(const QKeyEvent& event) const;

    QImage image_;
    bool editable_ = false;
};

} // namespace corvane
