#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace corvane {

// A view controller whose view the save panel shows under its file list.
class FileSelectorAccessory {
public:
    virtual ~FileSelectorAccessory() = default;
    virtual QWidget* view() = 0;
};

// An accessory that follows the panel it sits in (its allowed types and name field). The panel is
// set while it runs and cleared when it closes.
class FileSelectorAccessoryDelegate {
public:
    virtual ~FileSelectorAccessoryDelegate() = default;
    virtual void setPanel(QFileDialog* panel) = 0;
};

// Asks where to save: a save panel of our own (not the desktop's native one, which cannot hold an
// accessory view), titled "Export snapshot" with an "Export" button.
class FileSelector {
public:
    // Runs the configured panel modally and returns its QDialog result. Tests answer the panel
    // through it; the default one runs the panel's own event loop.
    using PanelRunner = std::function<int(QFileDialog& panel)>;

    explicit FileSelector(PanelRunner runner = {});
    virtual ~FileSelector() = default;

    // The chosen file, or none when the panel was cancelled or confirmed without a file. An empty
    // proposed name leaves the name field as the panel has it; without allowed types every file
    // type is allowed.
    virtual std::optional<std::filesystem::path> runSavePanel(const QString& proposedName,
                                                              const std::optional<QStringList>& allowedFileTypes,
                                                              FileSelectorAccessory* accessory = nullptr,
                                                              QWidget* parent = nullptr);

    // The panel's allowed extensions ("mov", "gif", ...); none allows every type.
    static void setAllowedFileTypes(QFileDialog& panel, const std::optional<QStringList>& fileTypes);
    static QStringList allowedFileTypes(const QFileDialog& panel);
    // The text of the panel's name field.
    static QString nameFieldValue(const QFileDialog& panel);
    static void setNameFieldValue(QFileDialog& panel, const QString& name);

private:
    PanelRunner runner_;
};

} // namespace corvane
