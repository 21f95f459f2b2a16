/*
 * Keeps a combo box's choice in step with a bound value, by title or by tag. A user's choice goes
 * out through the activated handler; a value from code comes in through selectValue or selectTag,
 * which look up an index and hand it to select. Changes made from code run with showing_ set,
 * which mutes the handler. An unlisted value lives in one extra item marked with unlistedRole.
 */
#include "Corvane/controls/PopUpButton.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/controls/PopUpButtonAccessible.h"
#include "Corvane/controls/ValueBinding.h"

#include <utility>

namespace corvane {

PopUpButton::PopUpButton(QWidget* parent) : QComboBox(parent)
{
    PopUpButtonAccessible::install();
    // Only a choice of the user: a list that changes under the button moves the index too.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (showing_ || index < 0) return;
        // Whichever of the three the button is bound under.
        propagateValue(*this, selectedValue(), QStringLiteral("selectedValue"));
        propagateValue(*this, selectedValue(), QStringLiteral("selectedObject"));
        propagateValue(*this, selectedTag(), QStringLiteral("selectedTag"));
        emit selectionEdited(index);
    });
}

void PopUpButton::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeFont(*this, size);
}

void PopUpButton::addItem(const QString& title, const QVariant& representedObject, std::optional<int> tag)
{
    // The former value is put back afterwards instead of false, so a call nested in another
    // guarded change does not end the outer guard early.
    const bool wasShowing = std::exchange(showing_, true);
    QComboBox::addItem(title, representedObject);
    if (tag) setItemData(count() - 1, *tag, tagRole);
    showing_ = wasShowing;
}

QVariant PopUpButton::selectedValue() const
{
    return currentIndex() < 0 ? QVariant() : QVariant(currentText());
}

void PopUpButton::selectValue(const QVariant& title)
{
    int index = -1;
    // The extra item is skipped, so a match here means a title really in the list; an invalid
    // value skips the loop and leaves -1.
    for (int item = 0; title.isValid() && item < count(); ++item)
        if (itemText(item) == title.toString() && !itemData(item, unlistedRole).toBool()) {
            index = item;
            break;
        }
    if (showsUnlistedValue_) {
        const QString text = title.isValid() ? title.toString() : QString();
        // A missing, non-empty title gets the extra item. Otherwise that item is stale and goes,
        // and the index found before its removal moves down: with the extra item at 0 and a match
        // at 3, the choice becomes 2.
        if (index < 0 && !text.isEmpty()) {
            index = itemForUnlistedValue(text);
        } else if (const int unlisted = unlistedItem(); unlisted >= 0) {
            const bool wasShowing = std::exchange(showing_, true);
            removeItem(unlisted);
            showing_ = wasShowing;
            if (index > unlisted) --index;
        }
    }
    select(index);
}

int PopUpButton::unlistedItem() const
{
    for (int item = 0; item < count(); ++item)
        if (itemData(item, unlistedRole).toBool()) return item;
    return -1;
}

int PopUpButton::itemForUnlistedValue(const QString& title)
{
    const bool wasShowing = std::exchange(showing_, true);
    // The existing extra item is renamed, so there is never a second one.
    if (const int unlisted = unlistedItem(); unlisted >= 0) {
        setItemText(unlisted, title);
    } else {
        insertItem(0, title);
        setItemData(0, true, unlistedRole);
    }
    showing_ = wasShowing;
    return unlistedItem();
}

QVariant PopUpButton::selectedTag() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex(), tagRole);
}

void PopUpButton::selectTag(const QVariant& tag)
{
    bool isNumber = false;
    const qint64 wanted = tag.toLongLong(&isNumber);
    int index = -1;
    // The isValid test matters for tag 0: an item without a tag would also convert to 0 and match.
    // A value that is not a number selects nothing.
    for (int item = 0; isNumber && item < count(); ++item)
        if (const QVariant own = itemData(item, tagRole); own.isValid() && own.toLongLong() == wanted) {
            index = item;
            break;
        }
    select(index);
}

void PopUpButton::select(int index)
{
    const bool wasShowing = std::exchange(showing_, true);
    setCurrentIndex(index);
    showing_ = wasShowing;
}

} // namespace corvane
