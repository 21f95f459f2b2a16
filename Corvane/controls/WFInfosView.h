#pragma once

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFAVPlayerItemContext.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <expected>
#include <optional>
#include <variant>

namespace corvane {

// A small rounded grey overlay with one line telling what the preview shows: the size of an
// image ("1920x1080"), or the duration and render size of a movie ("12.50s,1280x720").
// Its values arrive through two bindings, "imageObject" and "playerItemContext", each following
// a property of another object; at most one of the two values is ever held.
class WFInfosView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage imageObject READ imageObject WRITE setImageObject)
    Q_PROPERTY(QVariant playerItemContext READ playerItemContextValue WRITE setPlayerItemContextValue)

public:
    static const QString imageObjectBinding;
    static const QString playerItemContextBinding;

    explicit WFInfosView(QWidget* parent = nullptr);

    // The image described; a null image when the overlay describes no image.
    QImage imageObject() const;
    // Replaces whatever the overlay described, and drops the player binding so that a later
    // context from the player cannot replace the image's line.
    void setImageObject(const QImage& image);

    std::optional<WFAVPlayerItemContext> playerItemContext() const;
    // Replaces whatever the overlay described, and drops the image binding.
    void setPlayerItemContext(const std::optional<WFAVPlayerItemContext>& context);

    // Makes the binding follow the property keyPath of the observed object: its value now and
    // each change it notifies are set on the property named like the binding. A binding of the
    // same name is replaced.
    std::expected<void, KeyPathError> bind(const QString& bindingName, QObject& observed, const QString& keyPath);
    void unbind(const QString& bindingName);

    QLabel* textField() const { return textField_; }

    // The line for an image, a movie context or nothing.
    static QString infosText(const QSizeF& imageSize);
    static QString infosText(const WFAVPlayerItemContext& context);

private:
    QVariant playerItemContextValue() const;
    void setPlayerItemContextValue(const QVariant& value);
    void setupTextField();
    void updateInfos();

    std::variant<std::monostate, QImage, WFAVPlayerItemContext> currentObject_;
    QLabel* textField_;
};

} // namespace corvane
