#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/presets/SnapshotSettingsViewController.h"
#include "Corvane/timeline/MovieTracksViewController.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace corvane {
namespace {

const QString applicationTitle = QStringLiteral("Corvane");

} // namespace

MainViewController::MainViewController(QWidget* parent)
    : QWidget(parent),
      presetsToolbarMenuProvider(std::make_unique<PresetsToolbarMenuProvider>()),
      snapshotToolbarMenuProvider(std::make_unique<SnapshotToolbarMenuProvider>()),
      exportToolbarMenuProvider(std::make_unique<ExportToolbarMenuProvider>()),
      annotationsFormsToolbarMenuProvider(std::make_unique<AnnotationsFormsToolbarMenuProvider>()),
      annotationsLinePropertiesToolbarMenuProvider(std::make_unique<AnnotationsLinePropertieToolbarMenuProvider>()),
      strokeColorToolbarMenuProvider(std::make_unique<ColorToolbarMenuProvider>()),
      fillColorToolbarMenuProvider(std::make_unique<ColorToolbarMenuProvider>()),
      label_(new QLabel(this))
{
    setObjectName(QStringLiteral("MainViewController"));
    // The editor takes the keyboard focus of the main window.
    setFocusPolicy(Qt::StrongFocus);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
}

MainViewController::~MainViewController() = default;

void MainViewController::newDocumentWithContent(const QString& text)
{
    receivedTexts_.append(text);
    auto document = std::make_shared<CorvaneDocument>();
    (void)document->setContent(text);
    setDocument(std::move(document));
    show(text);
}

bool MainViewController::loadContent(const QClipboard& clipboard)
{
    const QMimeData* content = clipboard.mimeData();
    if (!content) return false;
    if (content->hasText()) {
        newDocumentWithContent(content->text());
        return true;
    }
    if (content->hasImage()) {
        receivedImages_.append(qvariant_cast<QImage>(content->imageData()));
        auto document = std::make_shared<CorvaneDocument>();
        (void)document->setContent(receivedImages_.back());
        setDocument(std::move(document));
        show(tr("An image from the clipboard"));
        return true;
    }
    return false;
}

void MainViewController::setDocument(std::shared_ptr<CorvaneDocument> document)
{
    document_ = std::move(document);
    if (onDidSetDocument) onDidSetDocument();
}

QUndoStack* MainViewController::undoManager() const
{
    return document_ ? &document_->undoManager() : nullptr;
}

void MainViewController::connectSnapshotSettingsViewController()
{
    if (snapshotSettingsViewController) connections_.append(QStringLiteral("snapshotSettings"));
}

void MainViewController::connectMovieTracksViewController()
{
    if (movieTracksViewController) connections_.append(QStringLiteral("movieTracks"));
}

void MainViewController::observeAppState()
{
    connections_.append(QStringLiteral("appState"));
}

void MainViewController::closeSettingsUndoGroup(const WindowEvent&)
{
    ++undoGroupChecks_;
}

void MainViewController::show(const QString& text)
{
    label_->setText(text);
    // The title names the shown document, as a document window's title does.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    const QString name = QFontMetrics(font()).elidedText(firstLine, Qt::ElideRight, 400);
    window()->setWindowTitle(name.isEmpty() ? applicationTitle : applicationTitle + QStringLiteral(" — ") + name);
    emit contentReceived();
}

} // namespace corvane
