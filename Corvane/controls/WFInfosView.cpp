/*
 * Keeps one value (an image, a movie context or nothing) in a variant and turns it into the line
 * of a label. Either setter replaces the value, drops the other value's binding and rewrites the
 * label at once, so the line matches what is held. Bound values reach these setters through the
 * two properties, the movie context wrapped in a QVariant that may be empty. Binding checks the
 * property name first and leaves the following itself to shared helpers.
 */
#include "Corvane/controls/WFInfosView.h"

#include "Corvane/controls/ControlFont.h"

#include <QHBoxLayout>

namespace corvane {
namespace {

constexpr double cornerRadius = 5.0;
constexpr int sideMargin = 5;
// The duration and the size are set apart by a space, as on current systems; the marks that go
// before each there have no glyph in Linux fonts and are left out.
const QString separator = QStringLiteral(" ");
const QString secondsSymbol = QStringLiteral("s");

// Whole points toward zero, as the overlay shows sizes.
QString sizeText(double width, double height)
{
    // The casts drop the fraction without rounding: 99.9 by 50 gives "99x50".
    return QString::number(static_cast<qint64>(width)) + QLatin1Char('x') + QString::number(static_cast<qint64>(height));
}

} // namespace

const QString WFInfosView::imageObjectBinding = QStringLiteral("imageObject");
const QString WFInfosView::playerItemContextBinding = QStringLiteral("playerItemContext");

WFInfosView::WFInfosView(QWidget* parent) : QWidget(parent), textField_(new QLabel(this))
{
    setupTextField();
}

QImage WFInfosView::imageObject() const
{
    // Null when the variant holds another alternative, so a held movie context reads as a null
    // image.
    const auto* image = std::get_if<QImage>(&currentObject_);
    return image ? *image : QImage();
}

void WFInfosView::setImageObject(const QImage& image)
{
    // A null image is stored as nothing, which leaves the label empty instead of showing "0x0".
    if (image.isNull())
        currentObject_ = std::monostate();
    else
        currentObject_ = image;
    unbind(playerItemContextBinding);
    updateInfos();
}

std::optional<WFAVPlayerItemContext> WFInfosView::playerItemContext() const
{
    const auto* context = std::get_if<WFAVPlayerItemContext>(&currentObject_);
    return context ? std::optional(*context) : std::nullopt;
}

void WFInfosView::setPlayerItemContext(const std::optional<WFAVPlayerItemContext>& context)
{
    if (context)
        currentObject_ = *context;
    else
        currentObject_ = std::monostate();
    unbind(imageObjectBinding);
    updateInfos();
}

QVariant WFInfosView::playerItemContextValue() const
{
    const auto context = playerItemContext();
    return context ? QVariant::fromValue(*context) : QVariant();
}

void WFInfosView::setPlayerItemContextValue(const QVariant& value)
{
    // An invalid QVariant, which the getter returns for no context, does not convert and so clears
    // the value.
    if (value.canConvert<WFAVPlayerItemContext>())
        setPlayerItemContext(value.value<WFAVPlayerItemContext>());
    else
        setPlayerItemContext(std::nullopt);
}

std::expected<void, KeyPathError> WFInfosView::bind(const QString& bindingName, QObject& observed, const QString& keyPath)
{
    const QMetaObject& meta = *observed.metaObject();
    // Checked before any binding is touched: on an unknown property, an earlier binding of the
    // same name stays.
    if (meta.indexOfProperty(keyPath.toUtf8().constData()) < 0) return std::unexpected(KeyPathError::unknownKey);
    bindFollowingValue(*this, bindingName, observed, keyPath);
    return {};
}

void WFInfosView::unbind(const QString& bindingName)
{
    unbindValue(*this, bindingName);
}

QString WFInfosView::infosText(const QSizeF& imageSize)
{
    return sizeText(imageSize.width(), imageSize.height());
}

QString WFInfosView::infosText(const WFAVPlayerItemContext& context)
{
    QString text;
    // An indefinite duration adds no text; 12.5 seconds give "12.50s".
    if (context.duration.state != RationalTime::State::indefinite)
        text += QString::number(context.duration.seconds(), 'f', 2) + secondsSymbol;
    if (context.renderSize.width() != 0 || context.renderSize.height() != 0) {
        if (!text.isEmpty()) text += separator;
        text += sizeText(context.renderSize.width(), context.renderSize.height());
    }
    return text;
}

void WFInfosView::setupTextField()
{
    setAttribute(Qt::WA_StyledBackground);
    // A style sheet writes the "::" of a namespaced class as "--". Without the attribute set
    // above, a QWidget subclass would not paint this background.
    setStyleSheet(QStringLiteral("corvane--WFInfosView { background-color: #AAAAAA; border-radius: %1px; }").arg(cornerRadius));
    textField_->setAutoFillBackground(false);
    textField_->setTextInteractionFlags(Qt::NoTextInteraction);
    applyControlSizeFont(*textField_, ControlSize::small);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->addWidget(textField_, 1, Qt::AlignVCenter);
}

void WFInfosView::updateInfos()
{
    if (const auto* image = std::get_if<QImage>(&currentObject_))
        textField_->setText(infosText(image->deviceIndependentSize())); // in points
    else if (const auto* context = std::get_if<WFAVPlayerItemContext>(&currentObject_))
        textField_->setText(infosText(*context));
    else
        textField_->clear();
}

} // namespace corvane

