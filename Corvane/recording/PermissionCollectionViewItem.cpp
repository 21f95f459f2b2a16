#include "Corvane/recording/PermissionCollectionViewItem.h"

#include "Corvane/recording/AuthorizationLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

QString itemText(const char* text)
{
    return QCoreApplication::translate("PermissionCollectionViewItem", text);
}

} // namespace

PermissionCollectionViewItem::PermissionCollectionViewItem(QWidget* parent)
    : QWidget(parent),
      permissionNameTextField(new QLabel(this)),
      permissionStatusTextField(new AuthorizationLabel(this)),
      explainTextTextField(new QLabel(this)),
      openSystemSettingsButton(new QPushButton(itemText("Open System Settings"), this)),
      grantButton(new QPushButton(itemText("Grant"), this))
{
    setObjectName(QString::fromLatin1(identifier));
    QFont nameFont = permissionNameTextField->font();
    nameFont.setBold(true);
    permissionNameTextField->setFont(nameFont);
    explainTextTextField->setWordWrap(true);
    explainTextTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    openSystemSettingsButton->setAccessibleName(openSystemSettingsButton->text());
    grantButton->setAccessibleName(grantButton->text());
    connect(grantButton, &QPushButton::clicked, this, &PermissionCollectionViewItem::grant);
    connect(openSystemSettingsButton, &QPushButton::clicked, this, &PermissionCollectionViewItem::openSystemSettings);

    auto* heading = new QHBoxLayout;
    heading->addWidget(permissionNameTextField);
    heading->addWidget(permissionStatusTextField);
    heading->addStretch();
    auto* texts = new QVBoxLayout;
    texts->addLayout(heading);
    texts->addWidget(explainTextTextField, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(grantButton);
    buttons->addWidget(openSystemSettingsButton);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
}

void PermissionCollectionViewItem::grant()
{
    if (onGrant) onGrant();
}

void PermissionCollectionViewItem::openSystemSettings()
{
    if (onOpenSystemSettings) onOpenSystemSettings();
}

} // namespace corvane
