#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"

#include "Corvane/controls/ImageLookup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace corvane {
namespace {

struct AnnotationForm {
    const char* title; // a key of the main string table
    const char* symbol;
    const char* action;
};

constexpr AnnotationForm annotationForms[] = {
    {QT_TRANSLATE_NOOP("Localizable", "Line"), "line.diagonal", "annotationLine:"},
    {QT_TRANSLATE_NOOP("Localizable", "Rectangle"), "rectangle", "annotationRectangle:"},
    {QT_TRANSLATE_NOOP("Localizable", "Ellipse"), "oval", "annotationEllipse:"},
    {QT_TRANSLATE_NOOP("Localizable", "Text"), "character.textbox", "annotationText:"},
};

constexpr double annotationLineWidths[] = {1, 3, 5, 10};

qreal screensPixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The symbol fitted into the image size with its proportions, as a template (drawn in the text
// colour); no icon when the symbol is missing.
QIcon formIcon(const char* symbol)
{
    const qreal ratio = screensPixelRatio();
    QImage fitted = image(QString::fromLatin1(symbol), QSizeF(AnnotationsFormsToolbarMenuProvider::imageSize) * ratio, true);
    if (fitted.isNull()) return {};
    fitted.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(fitted));
}

// A horizontal line of the width across the whole image at mid height, in the text colour as the
// template images are. Filled without antialiasing, its edges fall on whole pixels: thin lines
// stay sharp.
QIcon lineWidthIcon(double width)
{
    const qreal ratio = screensPixelRatio();
    const QSizeF size(AnnotationsLinePropertieToolbarMenuProvider::imageSize);
    QImage drawn((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    const QRectF line(0, (size.height() - width) / 2, size.width(), width);
    QPainter(&drawn).fillRect(line, QGuiApplication::palette().color(QPalette::ButtonText));
    return QIcon(QPixmap::fromImage(drawn));
}

} // namespace

void AnnotationsFormsToolbarMenuProvider::setupMenu()
{
    buildMenu();
    currentSelectedItem = toolbarMenu()->actions().value(0);
    toolbarMenu()->setObjectName(QString::fromLatin1(menuIdentifier));
    drawImagesAtSize(imageSize);
}

void AnnotationsFormsToolbarMenuProvider::buildMenu()
{
    for (const AnnotationForm& form : annotationForms) {
        QAction* item =
            toolbarMenu()->addAction(formIcon(form.symbol), QCoreApplication::translate("Localizable", form.title));
        const QString action = QString::fromLatin1(form.action);
        setActionOf(*item, action);
        connect(item, &QAction::triggered, this, [this, item, action] { sendAction(action, item); });
    }
}

void AnnotationsFormsToolbarMenuProvider::primaryAction()
{
    if (const QString action = actionOf(currentSelectedItem); !action.isEmpty()) sendAction(action, this);
}

void AnnotationsFormsToolbarMenuProvider::makeCurrent(QAction* item)
{
    if (!item || !toolbarMenu()->actions().contains(item)) return;
    currentSelectedItem = item;
    showOnToolbarItem(item);
}

void AnnotationsLinePropertieToolbarMenuProvider::setupMenu()
{
    buildMenu();
    toolbarMenu()->setObjectName(QString::fromLatin1(menuIdentifier));
    drawImagesAtSize(imageSize, false);
}

void AnnotationsLinePropertieToolbarMenuProvider::buildMenu()
{
    const QString action = QStringLiteral("annotationSetLineWidth:");
    for (const double width : annotationLineWidths) {
        // The title is not drawn (the menu shows the lines alone); assistive technology reads it.
        QAction* item = toolbarMenu()->addAction(lineWidthIcon(width), QCoreApplication::translate("Localizable", "%1 pt").arg(width));
        item->setData(width);
        setActionOf(*item, action);
        connect(item, &QAction::triggered, this, [this, item, action] { sendAction(action, item); });
    }
}

} // namespace corvane
