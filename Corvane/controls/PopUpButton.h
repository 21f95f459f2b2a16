#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QComboBox>
#include <QVariant>

namespace corvane {

// A pop-up button whose font follows its control size. Its choice is bound by the chosen item's
// title ("selectedValue", also "selectedObject" for lists of names) or by its tag ("selectedTag",
// kept as the item's data). A value with no item shows no selection, unless the button shows
// unlisted values: such a value then gets an item of its own, first, while it is the choice. A
// choice set from code is never reported as the user's. Assistive technology reads it by its
// accessible name, the label of its row, and its current item as its value.
class PopUpButton : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant selectedValue READ selectedValue WRITE selectValue)
    Q_PROPERTY(QVariant selectedObject READ selectedValue WRITE selectValue)
    Q_PROPERTY(QVariant selectedTag READ selectedTag WRITE selectTag)

public:
    static constexpr int tagRole = Qt::UserRole + 1;
    static constexpr int unlistedRole = Qt::UserRole + 2; // true on the item of an unlisted value

    explicit PopUpButton(QWidget* parent = nullptr);

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

    // For a font that a document names but the list lacks: the box shows what is in use.
    void setShowsUnlistedValue(bool shows) { showsUnlistedValue_ = shows; }

    // Adds an item with a title, a represented object (Qt::UserRole) and a tag.
    void addItem(const QString& title, const QVariant& representedObject = {}, std::optional<int> tag = std::nullopt);

    // The chosen title, or no value without a choice.
    QVariant selectedValue() const;
    void selectValue(const QVariant& title);
    QVariant selectedTag() const;
    void selectTag(const QVariant& tag);

signals:
    // The user chose an item.
    void selectionEdited(int index);

private:
    void select(int index);
    int unlistedItem() const;
    int itemForUnlistedValue(const QString& title);

    ControlSize controlSize_ = ControlSize::regular;
    bool showing_ = false;
    bool showsUnlistedValue_ = false;
};

} // namespace corvane
