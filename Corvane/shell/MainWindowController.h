#pragma once

// A stand-in for the main window and its editor: the shell can launch, show a window and hand
// content to the editor before the real main window is built. It records what reaches the editor
// and shows the last received text.

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>

class QClipboard;
class QLabel;
class QMainWindow;

namespace corvane {

// The editor, as far as the shell reaches it.
class MainViewController : public QWidget {
    Q_OBJECT

public:
    explicit MainViewController(QWidget* parent = nullptr);

    // A new text document with this content, shown at once.
    void newDocumentWithContent(const QString& text);
    // A new document from the clipboard's text or, failing that, its image; whether one was taken.
    bool loadContent(const QClipboard& clipboard);

    const QStringList& receivedTexts() const { return receivedTexts_; }
    const QList<QImage>& receivedImages() const { return receivedImages_; }

signals:
    void contentReceived();

private:
    void show(const QString& text);

    QLabel* label_;
    QStringList receivedTexts_;
    QList<QImage> receivedImages_;
};

// Owns the main window, which lives until the process ends; closing it only hides it.
class MainWindowController : public QObject {
    Q_OBJECT

public:
    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    QMainWindow* window() const { return window_.get(); }
    MainViewController* mainViewController() const { return mainViewController_; }

    // Shows the window, raised and active.
    void showWindow();

private:
    std::unique_ptr<QMainWindow> window_;
    MainViewController* mainViewController_;
};

} // namespace corvane
