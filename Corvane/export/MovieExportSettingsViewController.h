#pragma once

#include "Corvane/export/FileSelector.h"
#include "Corvane/settings/ImageSize.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QFileDialog;
class QWidget;

namespace corvane {

// The export settings under the save panel of a movie export: the file format, the frame rate
// and, for the two movie formats, the output size. It keeps the panel's allowed type and proposed
// name in step with the format. The caller reads exportFormat, frameRate and imageSize after the
// panel has closed; every export starts from a QuickTime movie at 60 frames per second, "Auto".
class MovieExportSettingsViewController : public QObject,
                                          public FileSelectorAccessory,
                                          public FileSelectorAccessoryDelegate {
    Q_OBJECT

public:
    explicit MovieExportSettingsViewController(QObject* parent = nullptr);
    ~MovieExportSettingsViewController() override;

    // Made on first use, with the pop-ups filled.
    QWidget* view() override;
    void setPanel(QFileDialog* panel) override;

    // Outlets, valid once the view is loaded.
    QPointer<QComboBox> formatPopUp;
    QPointer<QComboBox> frameRatePopUp;
    QPointer<QComboBox> sizePopUp;
    QPointer<QWidget> imgeSizeStackView; // the row of the size pop-up
    QPointer<QFileDialog> panel;

    // The format names are shown as they stand.
    const std::vector<std::pair<SnapshotFormat, QString>> availableFormats;
    SnapshotFormat exportFormat = SnapshotFormat::mov;
    const std::vector<int> availableFrameRates{15, 30, 60, 120};
    int frameRate = 60;
    const std::vector<ImageSize> imageSizes;
    ImageSize imageSize;

    virtual void fillFormatPopUp();
    virtual void fillFrameRatePopUp();
    virtual void fillSizePopUp();
    // Each does nothing unless the sender has a selected item.
    virtual void changeFormat(QComboBox* sender);
    virtual void changeFrameRate(QComboBox* sender);
    virtual void changeSize(QComboBox* sender);

    // The name with its last extension replaced by the one of the format ("Clip.mov" and "Clip"
    // become "Clip.gif").
    static QString renamed(const QString& name, SnapshotFormat format);

private:
    void loadView();
    void updateSizeRowVisibility();

    std::unique_ptr<QWidget> view_;
};

} // namespace corvane
