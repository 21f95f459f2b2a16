/*
 * Builds a panel that is nothing but one wide button in a fixed-height holder, and hands a click
 * on to the owner's handler.
 */
#include "Corvane/panels/OptionsSettingsView.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/panels/LocalizableEnum.h"

#include <QHBoxLayout>

namespace corvane {
namespace {

constexpr int optionsHolderHeight = 40;
// The button leaves this much of the holder free on each side.
constexpr int optionsButtonInset = 10;

} // namespace

void OptionsSettingsView::setupViews()
{
    // The base must build its layout first: setHasTitle() then finds the gap under the title bar
    // there and shrinks it to 0.
    SettingsBaseView::setupViews();
    setHasTitle(false);

    saveSettingsButton = new QPushButton(localized("Save settings"));
    applyControlSizeFont(*saveSettingsButton, ControlSize::large);
    saveSettingsButton->setAccessibleName(saveSettingsButton->text());
    saveSettingsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(saveSettingsButton, &QPushButton::clicked, this, [this] { buttonClicked(saveSettingsButton); });

    auto* holder = new QWidget;
    holder->setFixedHeight(optionsHolderHeight);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(optionsButtonInset, 0, optionsButtonInset, 0);
    // Only a vertical alignment is given, so the button still fills the width: a holder 272 wide
    // gives it 252.
    centring->addWidget(saveSettingsButton, 1, Qt::AlignVCenter);
    addArrangedSubview(holder);
}

void OptionsSettingsView::buttonClicked(QObject*)
{
    if (buttonClickHandler) buttonClickHandler(*this);
}

} // namespace corvane
