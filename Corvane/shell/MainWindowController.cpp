/*
 * Shows text or an image notice in a label inside the main window and records what arrived. Text,
 * given directly or from the clipboard, passes through newDocumentWithContent(), and every path
 * ends in show(), which sets the label and title and then emits contentReceived(). The record is
 * appended before that, so a listener already finds the new item.
 */
#include "Corvane/shell/MainWindowController.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QVBoxLayout>

namespace corvane {
namespace {

const QString applicationTitle = QStringLiteral("Corvane");

} // namespace

MainViewController::MainViewController(QWidget* parent) : QWidget(parent), label_(new QLabel(this))
{
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    // Without this the label would guess the format and could render pasted markup instead of
    // showing it.
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
}

void MainViewController::newDocumentWithContent(const QString& text)
{
    receivedTexts_.append(text);
    show(text);
}

bool MainViewController::loadContent(const QClipboard& clipboard)
{
    const QMimeData* content = clipboard.mimeData();
    if (!content) return false;
    // Text wins when the clipboard offers both forms; the image is then not recorded.
    if (content->hasText()) {
        newDocumentWithContent(content->text());
        return true;
    }
    if (content->hasImage()) {
        receivedImages_.append(qvariant_cast<QImage>(content->imageData()));
        show(tr("An image from the clipboard"));
        return true;
    }
    return false;
}

void MainViewController::show(const QString& text)
{
    label_->setText(text);
    // The title names the shown document, as a document window's title does.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    // Cut by width, not by character count: at most 400 pixels in this widget's font. An empty
    // first line leaves the application title alone.
    const QString name = QFontMetrics(font()).elidedText(firstLine, Qt::ElideRight, 400);
    window()->setWindowTitle(name.isEmpty() ? applicationTitle : applicationTitle + QStringLiteral(" — ") + name);
    emit contentReceived();
}

MainWindowController::MainWindowController(QObject* parent)
    : QObject(parent), window_(std::make_unique<QMainWindow>()), mainViewController_(new MainViewController)
{
    window_->setWindowTitle(applicationTitle);
    // The window takes ownership of the controller here, so the raw pointer is valid only as long
    // as the window.
    window_->setCentralWidget(mainViewController_);
    window_->resize(960, 600);
}

// Defined here because unique_ptr needs the complete QMainWindow to delete it, and the header only
// declares that class.
MainWindowController::~MainWindowController() = default;

void MainWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace corvane
