/*
 * Builds one row of a permission list: name, status badge and explanation on the left, two buttons
 * on the right, a line below. The row decides nothing itself: clicks pass through its two methods
 * to callbacks set from outside. Name and explanation start out empty.
 */
#include "Corvane/recording/PermissionCollectionViewItem.h"

#include "Corvane/recording/AuthorizationLabel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// One translation context for the row's texts; a text without a translation comes back unchanged.
QString itemText(const char* text)
{
    return QCoreApplication::translate("PermissionCollectionViewItem", text);
}

} // namespace

// Each widget gets this row as its parent, so Qt deletes them with it.
PermissionCollectionViewItem::PermissionCollectionViewItem(QWidget* parent)
    : QWidget(parent),
      permissionNameTextField(new QLabel(this)),
      permissionStatusTextField(new AuthorizationLabel(this)),
      explainTextTextField(new QLabel(this)),
      openSystemSettingsButton(new QPushButton(itemText("Open System Settings"), this)),
      grantButton(new QPushButton(itemText("Grant"), this))
{
    setObjectName(QString::fromLatin1(identifier));
    // Changes a copy of the label's font, so family and size stay as they were.
    QFont nameFont = permissionNameTextField->font();
    nameFont.setBold(true);
    permissionNameTextField->setFont(nameFont);
    explainTextTextField->setWordWrap(true);
    explainTextTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    openSystemSettingsButton->setAccessibleName(openSystemSettingsButton->text());
    grantButton->setAccessibleName(grantButton->text());
    // The callbacks are looked up at click time, so they may be set or replaced after
    // construction.
    connect(grantButton, &QPushButton::clicked, this, &PermissionCollectionViewItem::grant);
    connect(openSystemSettingsButton, &QPushButton::clicked, this, &PermissionCollectionViewItem::openSystemSettings);

    // Spacings of their own: the outer layout has none, and nested layouts would take that.
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(permissionNameTextField);
    heading->addWidget(permissionStatusTextField);
    // Takes the spare width, keeping the badge right beside the name.
    heading->addStretch();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addLayout(heading);
    // The explanation takes the spare height, so the heading stays at the top.
    texts->addWidget(explainTextTextField, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    // Together with the stretch after the buttons, this centres them vertically.
    buttons->addStretch();
    buttons->addWidget(grantButton);
    buttons->addWidget(openSystemSettingsButton);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->setContentsMargins(16, 12, 16, 12);
    // Only the texts grow with the row; the buttons keep their own width.
    row->addLayout(texts, 1);
    row->addLayout(buttons);
    // A line under each row tells the rows apart.
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    // Without outer margins the separator runs the full width; the row's contents have their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row);
    layout->addWidget(separator);
}

void PermissionCollectionViewItem::grant()
{
    // With no callback set, a click does nothing.
    if (onGrant) onGrant();
}

void PermissionCollectionViewItem::openSystemSettings()
{
    if (onOpenSystemSettings) onOpenSystemSettings();
}

} // namespace corvane
