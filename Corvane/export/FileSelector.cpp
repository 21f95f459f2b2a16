#include "Corvane/export/FileSelector.h"

#include "Corvane/export/DestinationFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

namespace corvane {

namespace {

constexpr const char* allowedFileTypesProperty = "corvaneAllowedFileTypes";
// The name field of Qt's own file dialog.
constexpr const char* fileNameEditName = "fileNameEdit";

int execPanel(QFileDialog& panel)
{
    return panel.exec();
}

// Puts the accessory's view under the panel's file list, across the whole width.
void addAccessoryView(QFileDialog& panel, QWidget* view)
{
    auto* grid = qobject_cast<QGridLayout*>(panel.layout());
    if (grid) {
        grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (panel.layout()) {
        panel.layout()->addWidget(view);
    }
    view->show();
}

// The accessory outlives the panel: the caller reads it after the panel has closed.
void takeBackAccessoryView(QWidget* view)
{
    if (!view) return;
    view->hide();
    view->setParent(nullptr);
}

// Qt's panel appends the default extension only to a name without one: "clip.gif" would be
// written as a movie under a picture's name. Like the desktop's own panels, a name whose
// extension is not an allowed one gets the first allowed extension added ("clip.gif.mov"),
// before the panel asks whether to replace a file of that name.
class SavePanel : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (auto* field = findChild<QLineEdit*>(fileNameEditName)) field->setText(withAllowedExtension(field->text()));
        // A folder that cannot take the file is refused now, not after a long export.
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !files.front().isEmpty() && !QFileInfo(files.front()).isDir()) {
            const std::filesystem::path file = files.front().toStdString();
            if (const auto refusal = unwritableDestinationReason(file)) return refuse(file, *refusal);
        }
        QFileDialog::accept();
    }

private:
    void refuse(const std::filesystem::path& file, const QString& reason)
    {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                    QCoreApplication::translate("FileSelector", "\u201C%1\u201D cannot be saved in \u201C%2\u201D.")
                                        .arg(QString::fromStdString(file.filename().string()),
                                             QDir::toNativeSeparators(QString::fromStdString(file.parent_path().string()))),
                                    QMessageBox::Ok, this);
        box->setInformativeText(reason);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }

    QString withAllowedExtension(const QString& name) const
    {
        const QStringList allowed = FileSelector::allowedFileTypes(*this);
        const QString trimmed = name.trimmed();
        if (allowed.isEmpty() || trimmed.isEmpty()) return name;
        const QString suffix = QFileInfo(trimmed).suffix();
        if (allowed.contains(suffix, Qt::CaseInsensitive)) return name;
        return trimmed + u'.' + allowed.front();
    }
};

} // namespace

FileSelector::FileSelector(PanelRunner runner)
    : runner_(runner ? std::move(runner) : PanelRunner(execPanel))
{
}

std::optional<std::filesystem::path> FileSelector::runSavePanel(const QString& proposedName,
                                                                const std::optional<QStringList>& allowedFileTypes,
                                                                FileSelectorAccessory* accessory, QWidget* parent)
{
    SavePanel panel(parent);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setWindowTitle(QCoreApplication::translate("FileSelector", "Export snapshot"));
    panel.setLabelText(QFileDialog::Accept, QCoreApplication::translate("FileSelector", "Export"));
    setAllowedFileTypes(panel, allowedFileTypes);
    panel.setDirectory(QString::fromStdString(startingFolder().string()));

    QPointer<QWidget> view = accessory ? accessory->view() : nullptr;
    auto* delegate = dynamic_cast<FileSelectorAccessoryDelegate*>(accessory);
    if (view) addAccessoryView(panel, view);
    if (delegate) delegate->setPanel(&panel);
    if (!proposedName.isEmpty()) setNameFieldValue(panel, proposedName);

    const int response = runner_(panel);
    const QStringList files = panel.selectedFiles();

    if (delegate) delegate->setPanel(nullptr);
    takeBackAccessoryView(view);

    // Confirmed with an empty name field, the panel gives its folder: no file to write.
    if (response != QDialog::Accepted || files.isEmpty() || files.front().isEmpty() || QFileInfo(files.front()).isDir())
        return std::nullopt;
    const std::filesystem::path chosen = files.front().toStdString();
    rememberFolder(chosen.parent_path());
    return chosen;
}

void FileSelector::setAllowedFileTypes(QFileDialog& panel, const std::optional<QStringList>& fileTypes)
{
    panel.setProperty(allowedFileTypesProperty, fileTypes ? QVariant(*fileTypes) : QVariant());
    if (!fileTypes || fileTypes->isEmpty()) {
        panel.setNameFilters({});
        panel.setDefaultSuffix({});
        return;
    }
    QStringList patterns;
    for (const QString& type : *fileTypes) patterns << QStringLiteral("*.") + type;
    panel.setNameFilters({patterns.join(u' ')});
    panel.setDefaultSuffix(fileTypes->front());
}

QStringList FileSelector::allowedFileTypes(const QFileDialog& panel)
{
    return panel.property(allowedFileTypesProperty).toStringList();
}

QString FileSelector::nameFieldValue(const QFileDialog& panel)
{
    if (const auto* field = panel.findChild<QLineEdit*>(fileNameEditName)) return field->text();
    const QStringList files = panel.selectedFiles();
    return files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
}

void FileSelector::setNameFieldValue(QFileDialog& panel, const QString& name)
{
    panel.selectFile(name);
    // selectFile() leaves the field as it was for a name the current folder does not hold.
    if (auto* field = panel.findChild<QLineEdit*>(fileNameEditName); field && field->text() != name)
        field->setText(name);
}

} // namespace corvane
