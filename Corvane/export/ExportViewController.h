#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

// The progress sheet of one running export: a line naming the file, a bar and a Cancel button.
// It holds no export logic: the export manager writes the line and the progress, and Cancel only
// calls back into it. The sheet stays up until the manager closes it, whatever the user presses.
class ExportViewController : public QDialog {
    Q_OBJECT
public:
    using CancelHandler = std::function<void(ExportViewController&)>;

    explicit ExportViewController(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QProgressBar* progcessView() const { return progcessView_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Set by the export manager; none at creation.
    CancelHandler cancelHandler;
    // The last fraction the export manager wrote; none at creation.
    std::optional<float> progress;

    // Whether the bar is busy, showing no value.
    bool isIndeterminate() const;
    void setIndeterminate(bool indeterminate);

    // The Cancel button's action: runs the handler, if any. Nothing is closed or disabled here.
    void cancelExport();
    // Escape and the window's close button cancel the export instead of hiding its sheet.
    void reject() override;

private:
    QLabel* label_;
    QProgressBar* progcessView_;
    QPushButton* cancelButton_;
};

} // namespace corvane
