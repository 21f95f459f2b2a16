/*
 * Holds the format, frame rate and size of a movie export and edits them through three pop-ups
 * shown inside a save panel. The view is loaded on demand: the pop-ups are filled from the fields
 * first and connected afterwards, and from then on each selection is written back to its field.
 * While a panel is set, a format change also updates its allowed type and file name. The fields
 * stay readable after the panel has gone.
 */
#include "Corvane/export/MovieExportSettingsViewController.h"

#include "CorvaneCore/imaging/FatalError.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace corvane {

namespace {

QString extensionOf(SnapshotFormat format)
{
    return QString::fromUtf8(fileExtension(format));
}

bool hasSizeChoice(SnapshotFormat format)
{
    return format == SnapshotFormat::mov || format == SnapshotFormat::mp4;
}

// A row of the accessory: its title and its pop-up, named for assistive technology.
QWidget* exportSettingsRow(const QString& title, QComboBox* popUp)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setMinimumWidth(90);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(popUp);
    popUp->setParent(row);
    popUp->setAccessibleName(QString(title).remove(u':'));
    popUp->setMinimumWidth(200);
    layout->addWidget(label);
    layout->addWidget(popUp);
    layout->addStretch();
    return row;
}

} // namespace

MovieExportSettingsViewController::MovieExportSettingsViewController(QObject* parent)
    : QObject(parent)
    , availableFormats{{SnapshotFormat::mov, QStringLiteral("Quicktime Movie File")},
                       {SnapshotFormat::mp4, QStringLiteral("MP4 Movie File")},
                       {SnapshotFormat::gif, QStringLiteral("Gif file")},
                       {SnapshotFormat::apng, QStringLiteral("Animated PNG file")}}
    , imageSizes{ImageSize::automatic(), ImageSize::hd720(), ImageSize::hd1080()}
    , imageSize(ImageSize::automatic())
{
}

// Who deletes the view depends on its parent. FileSelector clears the parent once the panel has
// run, so normally view_ still owns the view here and deletes it.
MovieExportSettingsViewController::~MovieExportSettingsViewController()
{
    // A panel that still holds the view deletes it with itself.
    if (view_ && view_->parent()) (void)view_.release();
}

QWidget* MovieExportSettingsViewController::view()
{
    if (!view_) loadView();
    return view_.get();
}

// FileSelector calls this after applying its caller's types, so the single extension set here
// replaces that list. Null ends the link, and later format changes then touch only the fields.
void MovieExportSettingsViewController::setPanel(QFileDialog* newPanel)
{
    panel = newPanel;
    // From the start the panel takes only the chosen format's extension, so that the file's name
    // never promises another format than the one written.
    if (panel) FileSelector::setAllowedFileTypes(*panel, QStringList{extensionOf(exportFormat)});
}

void MovieExportSettingsViewController::loadView()
{
    view_ = std::make_unique<QWidget>();
    view_->setObjectName(QStringLiteral("ExportSettingsView"));
    view_->setAccessibleName(tr("Export Settings"));
    // Created without a parent: exportSettingsRow moves each pop-up into its row, and the layout
    // moves the rows into view_, which then owns them all.
    formatPopUp = new QComboBox;
    frameRatePopUp = new QComboBox;
    sizePopUp = new QComboBox;

    auto* layout = new QVBoxLayout(view_.get());
    layout->addWidget(exportSettingsRow(tr("Format:"), formatPopUp));
    layout->addWidget(exportSettingsRow(tr("Frame Rate:"), frameRatePopUp));
    // Kept because updateSizeRowVisibility hides the whole row, title included, and stops with a
    // fatal error if it is not set.
    imgeSizeStackView = exportSettingsRow(tr("Size:"), sizePopUp);
    layout->addWidget(imgeSizeStackView);

    fillFormatPopUp();
    fillFrameRatePopUp();
    fillSizePopUp();
    updateSizeRowVisibility();

    connect(formatPopUp, &QComboBox::currentIndexChanged, this, [this] { changeFormat(formatPopUp); });
    connect(frameRatePopUp, &QComboBox::currentIndexChanged, this, [this] { changeFrameRate(frameRatePopUp); });
    connect(sizePopUp, &QComboBox::currentIndexChanged, this, [this] { changeSize(sizePopUp); });
}

void MovieExportSettingsViewController::fillFormatPopUp()
{
    // The first addItem on an empty pop-up selects that item and signals the change. Unblocked, a
    // refill while exportFormat is gif would run changeFormat for the first entry and reset it to
    // mov before the loop below could select gif.
    const QSignalBlocker blocker(formatPopUp);
    formatPopUp->clear();
    // The enum value travels as item data, so changeFormat never has to interpret the displayed
    // name.
    for (const auto& [format, name] : availableFormats) formatPopUp->addItem(name, static_cast<int>(format));
    for (const auto& [format, name] : availableFormats)
        if (format == exportFormat) formatPopUp->setCurrentText(name);
}

void MovieExportSettingsViewController::fillFrameRatePopUp()
{
    const QSignalBlocker blocker(frameRatePopUp);
    frameRatePopUp->clear();
    for (int rate : availableFrameRates) frameRatePopUp->addItem(QString::number(rate));
    // The default rate of 60 selects index 2. A rate missing from the list gives -1, which shows
    // no selection and leaves frameRate unchanged.
    frameRatePopUp->setCurrentIndex(frameRatePopUp->findText(QString::number(frameRate)));
}

// The size pop-up lists imageSizes in their order, so that its index picks from that list.
void MovieExportSettingsViewController::fillSizePopUp()
{
    // Blocked so that the automatic selection of the first item does not overwrite imageSize
    // before the loop below looks for it.
    const QSignalBlocker blocker(sizePopUp);
    sizePopUp->clear();
    for (const ImageSize& size : imageSizes) sizePopUp->addItem(size.name);
    for (std::size_t index = 0; index < imageSizes.size(); ++index)
        if (imageSizes[index] == imageSize) sizePopUp->setCurrentIndex(static_cast<int>(index));
}

void MovieExportSettingsViewController::changeFormat(QComboBox* sender)
{
    if (!sender || sender->currentIndex() < 0) return;
    const QVariant format = sender->currentData();
    if (!format.isValid()) return;
    exportFormat = static_cast<SnapshotFormat>(format.toInt());
    if (panel) {
        FileSelector::setAllowedFileTypes(*panel, QStringList{extensionOf(exportFormat)});
        // The old extension must go as well: with only gif allowed, SavePanel would turn a
        // remaining "Clip.mov" into "Clip.mov.gif" on accept.
        FileSelector::setNameFieldValue(*panel, renamed(FileSelector::nameFieldValue(*panel), exportFormat));
    }
    updateSizeRowVisibility();
}

void MovieExportSettingsViewController::changeFrameRate(QComboBox* sender)
{
    if (!sender || sender->currentIndex() < 0) return;
    bool parsed = false;
    const int rate = sender->currentText().toInt(&parsed);
    // Text that is not a whole number falls back to the first rate, 15.
    frameRate = parsed ? rate : availableFrameRates.front();
}

// An index past the list (a pop-up filled from elsewhere) keeps the size chosen so far.
void MovieExportSettingsViewController::changeSize(QComboBox* sender)
{
    if (!sender) return;
    const int index = sender->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= imageSizes.size()) return;
    imageSize = imageSizes[static_cast<std::size_t>(index)];
}

QString MovieExportSettingsViewController::renamed(const QString& name, SnapshotFormat format)
{
    if (name.isEmpty()) return name;
    QString base = name;
    // The dot counts only inside the last path component and not at its start. In "a.b/Clip" the
    // dot is at 1 and the slash at 3, so nothing is cut and gif gives "a.b/Clip.gif"; ".hidden"
    // has its dot at 0 and no slash (-1), so it becomes ".hidden.gif".
    const qsizetype dot = base.lastIndexOf(u'.');
    const qsizetype slash = base.lastIndexOf(u'/');
    // A leading dot names a hidden file, not an extension.
    if (dot > slash + 1) base.truncate(dot);
    return base + u'.' + extensionOf(format);
}

void MovieExportSettingsViewController::updateSizeRowVisibility()
{
    if (!imgeSizeStackView) fatalError("The export settings have no size row");
    // Hiding the row does not reset imageSize: a size picked for mov is still reported after
    // switching to gif.
    imgeSizeStackView->setHidden(!hasSizeChoice(exportFormat));
}

} // namespace corvane
