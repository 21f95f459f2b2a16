// The annotation commands: adding shapes and texts, the draw tool, deleting, styling the selected
// annotation, and the text-properties popover. They reach the editor as named commands from the
// toolbar's menus and buttons.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/annotations/AnnotationTool.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/NewAnnotationStart.h"
#include "Corvane/panels/AnnotationFontSettings.h"
#include "commons/logging/AppLogger.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace corvane {
namespace {

// The default geometry of new annotations, normalised to the content.
const std::vector<double> newLineValues{0.4, 0.5, 0.6, 0.5};
const std::vector<double> newShapeValues{0.4, 0.5, 0.3, 0.3};
constexpr double newTextX = 0.4;
constexpr double newTextY = 0.5;
constexpr double minimumTextFontSize = 13;
// The popover's margin around the font panel.
constexpr int textPropertiesInset = 15;

std::shared_ptr<AnnotationSettings> newAnnotation(const QString& type, std::vector<double> values)
{
    auto annotation = std::make_shared<AnnotationSettings>(type, std::move(values), QMap<QString, QString>{});
    annotation->applyLastUsedColors();
    return annotation;
}

// What a width or a colour menu item carries; none for anything else.
std::optional<double> lineWidthOf(const QVariant& data)
{
    bool isNumber = false;
    const double width = data.toDouble(&isNumber);
    return isNumber ? std::optional(width) : std::nullopt;
}

std::optional<RgbaColor> colorOf(const QVariant& data)
{
    return data.canConvert<RgbaColor>() ? std::optional(data.value<RgbaColor>()) : std::nullopt;
}

// The view a popover opened by this sender hangs from: the sender itself, or the button that
// shows a toolbar action. A toolbar is among the widgets an action of it is associated with; the
// action's own button is the one that toolbar shows for it.
QWidget* anchorView(QObject* sender)
{
    if (auto* view = qobject_cast<QWidget*>(sender)) return view;
    auto* action = qobject_cast<QAction*>(sender);
    if (!action) return nullptr;
    for (QObject* shown : action->associatedObjects()) {
        auto* view = qobject_cast<QWidget*>(shown);
        if (!view || !view->isVisible() || qobject_cast<QMenu*>(view)) continue;
        auto* toolbar = qobject_cast<QToolBar*>(view);
        if (!toolbar) return view;
        if (QWidget* button = toolbar->widgetForAction(action); button && button->isVisible()) return button;
    }
    return nullptr;
}

} // namespace

bool MainViewController::sendAction(const QString& action, QObject* sender)
{
    using Command = void (*)(MainViewController&, QObject*);
    static const std::unordered_map<QString, Command> commands{
        {QStringLiteral("annotationLine:"), [](MainViewController& c, QObject* s) { c.annotationLine(s); }},
        {QStringLiteral("annotationRectangle:"), [](MainViewController& c, QObject* s) { c.annotationRectangle(s); }},
        {QStringLiteral("annotationEllipse:"), [](MainViewController& c, QObject* s) { c.annotationEllipse(s); }},
        {QStringLiteral("annotationText:"), [](MainViewController& c, QObject* s) { c.annotationText(s); }},
        {QStringLiteral("annotationDraw:"), [](MainViewController& c, QObject*) { c.annotationDraw(); }},
        {QStringLiteral("annotationDelete:"), [](MainViewController& c, QObject*) { c.annotationDelete(); }},
        {QStringLiteral("annotationSetLineWidth:"), [](MainViewController& c, QObject* s) { c.annotationSetLineWidth(s); }},
        {QStringLiteral("annotationsSetStrokeColor:"),
         [](MainViewController& c, QObject* s) { c.annotationsSetStrokeColor(s); }},
        {QStringLiteral("annotationsSetFillColor:"), [](MainViewController& c, QObject* s) { c.annotationsSetFillColor(s); }},
        {QStringLiteral("showAnnotationTextProperties:"),
         [](MainViewController& c, QObject* s) { c.showAnnotationTextProperties(s); }},
        {QStringLiteral("exportToFile:"), [](MainViewController& c, QObject*) { c.exportToFile(); }},
        {QStringLiteral("toPasteboard:"), [](MainViewController& c, QObject*) { c.copy(); }},
    };
    const auto command = commands.find(action);
    if (command == commands.end()) return sendSourceCommand(action, sender);
    command->second(*this, sender);
    return true;
}

// ---------------------------------------------------------------- adding

void MainViewController::annotationLine(QObject* sender) { addAnnotation(newAnnotation(QStringLiteral("line"), newLineValues), sender); }

void MainViewController::annotationRectangle(QObject* sender)
{
    addAnnotation(newAnnotation(QStringLiteral("rectangle"), newShapeValues), sender);
}

void MainViewController::annotationEllipse(QObject* sender)
{
    addAnnotation(newAnnotation(QStringLiteral("ellipse"), newShapeValues), sender);
}

void MainViewController::annotationText(QObject* sender)
{
    auto annotation = AnnotationSettings::makeText(tr("New text"), newTextX, newTextY);
    // A tenth of the picture's height, so that the text reads on large screenshots too.
    annotation->setFontSize(std::max(minimumTextFontSize, documentSize_.height() / 10));
    addAnnotation(std::move(annotation), sender);
}

std::optional<RationalTime> MainViewController::newAnnotationStart() const
{
    if (!playerTime_.isValid()) return std::nullopt;
    return corvane::newAnnotationStart(playerTime_, appState_->state() == AppState::State::videoEditing,
                                       settingsObject.startTime(), settingsObject.endTime());
}

void MainViewController::addAnnotation(std::shared_ptr<AnnotationSettings> annotation, QObject* sender)
{
    // A shape chosen from the forms menu becomes what the menu's button adds next.
    if (auto* item = qobject_cast<QAction*>(sender); item && annotationsFormsToolbarMenuProvider)
        annotationsFormsToolbarMenuProvider->makeCurrent(item);
    // Taken before the trim mode is left: the player's time is then on the whole movie's clock.
    const std::optional<RationalTime> start = newAnnotationStart();
    const bool trimming = appState_->state() == AppState::State::videoEditing;
    if (appState_->state() != AppState::State::annotating) appState_->setState(AppState::State::annotating);
    const bool timed = document_ && document_->contentData().contentType == ContentType::video && start;
    if (timed) {
        annotation->startTime = *start;
        annotation->duration = RationalTime(600, 600);
    }
    settingsObject.setHasAnnotations(true);
    AnnotationSettingsList annotations = settingsObject.annotations();
    annotations.append(annotation);
    settingsObject.setAnnotations(std::move(annotations));
    // Leaving the trim mode gave the player the trimmed movie from its start: it goes back to the
    // frame the annotation was made on, so that the annotation shows there.
    if (timed && trimming) showPlayerAt(*start);
    refreshAnnotations();
    // The row shows every annotation, also one the player's frame does not.
    if (timed && movieTracksViewController) movieTracksViewController->reloadAnnotationsTrack();
    parametizableViewController_->setSelectedAnnotation(annotation);
    parametizableViewController_->syncSelection();
}

void MainViewController::showPlayerAt(RationalTime time)
{
    moviePlayer_->setStartPlayTime(time);
    moviePlayer_->seek(time);
    // The player tells its time once the frame is there; the annotations of that time show now.
    playerTime_ = time;
}

// ---------------------------------------------------------------- the draw tool and deleting

void MainViewController::annotationDraw()
{
    if (appState_->state() != AppState::State::annotating) appState_->setState(AppState::State::annotating);
    ParameterizableView* overlay = parametizableView();
    if (!overlay) return;
    overlay->setAnnotationTool(std::make_unique<AnnotationDrawTool>());
    overlay->clearCurrentAnchor();
}

bool MainViewController::validateAnnotationDelete() const
{
    return !settingsObject.annotations().isEmpty() || parametizableViewController_->selectedAnnotation() != nullptr;
}

void MainViewController::annotationDelete()
{
    if (parametizableViewController_->selectedAnnotation()) {
        deleteSelectedAnnotation();
        return;
    }
    if (settingsObject.annotations().isEmpty() || !services_.confirm) return;
    if (!services_.confirm(tr("Delete all annotations ?"))) return;
    settingsObject.setAnnotations({});
    refreshAnnotations();
}

// ---------------------------------------------------------------- styling the selection

template <class Value, class Apply>
bool MainViewController::styleSelection(QObject* sender, std::optional<Value> (*read)(const QVariant&), Apply apply)
{
    const auto* item = qobject_cast<QAction*>(sender);
    const std::shared_ptr<AnnotationSettings> selected = parametizableViewController_->selectedAnnotation();
    if (!item || !selected) return false;
    const std::optional<Value> value = read(item->data());
    if (!value) return false;
    apply(*selected, *value);
    return true;
}

void MainViewController::annotationSetLineWidth(QObject* sender)
{
    if (styleSelection<double>(sender, lineWidthOf, [](AnnotationSettings& a, double width) { a.strokeWidth = width; }))
        raiseUpdateCount();
}

void MainViewController::annotationsSetStrokeColor(QObject* sender)
{
    if (styleSelection<RgbaColor>(sender, colorOf, [](AnnotationSettings& a, RgbaColor color) { a.strokeColor = color; }))
        raiseUpdateCount();
}

void MainViewController::annotationsSetFillColor(QObject* sender)
{
    if (styleSelection<RgbaColor>(sender, colorOf, [](AnnotationSettings& a, RgbaColor color) { a.fillColor = color; }))
        raiseUpdateCount();
}

// ---------------------------------------------------------------- the text-properties popover

void MainViewController::showAnnotationTextProperties(QObject* sender)
{
    if (currentPopoper) {
        currentPopoper->close();
        return;
    }
    const std::shared_ptr<AnnotationSettings> annotation = parametizableViewController_->selectedAnnotation();
    if (!annotation || annotation->type != QLatin1String("text")) return;
    QWidget* anchor = anchorView(sender);
    if (!anchor) {
        wren::AppLogger::error("unable to display annotations text properties");
        return;
    }
    auto* fontSettings = SettingsBaseView::make<AnnotationFontSettings>();
    fontSettings->setHasTitle(false);
    fontSettings->setHasSeparator(false);
    fontSettings->unbindSettings();
    fontSettings->annotation = annotation;
    fontSettings->bindSettings();

    auto* popover = new WFPopover(window());
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAttribute(Qt::WA_NoMouseReplay);
    auto* content = new QVBoxLayout(popover);
    content->setContentsMargins(textPropertiesInset, textPropertiesInset, textPropertiesInset, textPropertiesInset);
    fontSettings->setParent(popover);
    content->addWidget(fontSettings);

    const std::weak_ptr<AnnotationSettings> weakAnnotation = annotation;
    annotation->onFontChanges = [self = QPointer(this), weakAnnotation](AnnotationSettings&) {
        const auto changed = weakAnnotation.lock();
        if (!self || !changed) return;
        self->raiseUpdateCount();
        self->parametizableViewController_->updateAnnotation(changed);
    };
    popover->onWillClose = [panel = QPointer<SettingsBaseView>(fontSettings)](WFPopover&) {
        if (panel) panel->unbindSettings();
    };
    popover->onDidClose = [self = QPointer(this), weakAnnotation](WFPopover&) {
        if (self) self->currentPopoper = nullptr;
        if (const auto closed = weakAnnotation.lock()) closed->onFontChanges = nullptr;
    };
    popover->showRelativeTo(anchor->rect(), *anchor, Qt::BottomEdge);
    currentPopoper = popover;
}

// ---------------------------------------------------------------- the overlay's reports

void MainViewController::annotationDidSelect(const std::shared_ptr<AnnotationSettings>& annotation)
{
    // On a movie the annotation's segment comes to the front on the timeline's annotations row.
    if (movieTracksViewController && document_ && document_->contentData().contentType == ContentType::video)
        movieTracksViewController->bringToFront(annotation);
}

void MainViewController::annotationsDidChange() { raiseUpdateCount(); }

} // namespace corvane
