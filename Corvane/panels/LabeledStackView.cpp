/*
 * Builds the rows of the settings panels and carries the user's changes from a row's control to
 * its handler or binding. A constructor only creates the controls; make() then sets the label and
 * runs setupViews(), where each override calls its base first, so the label comes before the
 * control. The two rows that can be bound themselves, the angle row and the slider with a value
 * label, keep their own copy of the number: setting it from code updates what is shown, while a
 * change by the user is also passed to propagateValue(). The free functions at the end serve the
 * panels.
 */
#include "Corvane/panels/LabeledStackView.h"

#include "Corvane/controls/ImageDrawing.h"
#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/settings/OptionLists.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>

#include <cmath>

namespace corvane {
namespace {

// These two have to match the Q_PROPERTY names in the header, since a panel binds the row itself
// under them.
const QString angleValueBinding = QStringLiteral("angleValue");
const QString sliderValueBinding = QStringLiteral("sliderValue");

QString degreesText(int angle)
{
    return QString::number(angle) + QChar(0x00B0);
}

} // namespace

// The label is the row's child from the start: setLabel() shows it before setupViews() puts it in
// the layout, and a label shown without a parent would become a window of its own on the display,
// made and torn down again for every row of every panel.
LabeledStackView::LabeledStackView() : label(new Label(this)), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
}

// Has to run before setupViews(), which copies the label's text into the accessible names of the
// controls; a later call renames the label alone.
void LabeledStackView::setLabel(const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    label->setAccessibleName(text);
}

void LabeledStackView::addArrangedSubview(QWidget* view)
{
    // Adding to the layout also makes the row the view's parent, which gives the controls created
    // without one their owner.
    layout_->addWidget(view);
}

void LabeledStackView::setupViews()
{
    layout_->setSpacing(8);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setControlSize(ControlSize::regular);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setVisible(!label->text().isEmpty());
    layout_->addWidget(label, 0, Qt::AlignVCenter);
}

SliderStackView::SliderStackView() : slider(new ValueSlider(Qt::Horizontal)) {}

void SliderStackView::configure(double value, double minimum, double maximum)
{
    // The range goes first so that the value is set against its own limits and not the previous
    // ones.
    slider->setRange(minimum, maximum);
    slider->setDoubleValue(value);
    slider->setTracking(true);
}

void SliderStackView::setupViews()
{
    LabeledStackView::setupViews();
    slider->setMinimumWidth(100);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setControlSize(settingsControlSize());
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setAccessibleName(label->text());
    stackLayout()->setContentsMargins(0, 3, 0, 3);
    addArrangedSubview(slider);
    // onChange is looked up at each change, so a panel may set it after the row is made.
    connect(slider, &ValueSlider::valueEdited, this, [this] { sliderChanged(); });
}

void SliderStackView::sliderChanged()
{
    // Calling an empty std::function would throw, and a row without a handler is normal.
    if (onChange) onChange(*this);
}

CircularSliderStackView::CircularSliderStackView() : slider(new AngleDial), valueLabel(new Label) {}

void CircularSliderStackView::setupViews()
{
    LabeledStackView::setupViews();
    slider->setFixedSize(32, 32);
    slider->setAccessibleName(label->text());
    // Wide enough for "359°" in the interface font at the regular size, 31 pixels.
    valueLabel->setFixedWidth(36);
    addArrangedSubview(slider);
    addArrangedSubview(valueLabel);
    // The stretch takes the spare width, so the dial and its value stay next to the label.
    stackLayout()->addStretch(1);
}

AngleSliderStackView::AngleSliderStackView() : optionsButton(new QToolButton) {}

int AngleSliderStackView::normalizedAngle(const QVariant& value)
{
    bool isNumber = false;
    const double angle = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(angle)) return 0;
    // fmod keeps huge values exact enough and away from an integer overflow.
    const double turned = std::fmod(std::round(angle), 360.0);
    // fmod keeps the sign, so turned lies between -359 and 359. Adding 360 makes it positive and
    // the second modulo removes the surplus turn: -90 gives 270, and 725.4 rounds to 725, leaves
    // 5, becomes 365 and ends as 5.
    return (static_cast<int>(turned) + 360) % 360;
}

void AngleSliderStackView::setupViews()
{
    CircularSliderStackView::setupViews();
    optionsButton->setIcon(QIcon(QPixmap::fromImage(image(QStringLiteral("action"), QSizeF(14, 14), true))));
    optionsButton->setAutoRaise(true);
    optionsButton->setAccessibleName(tr("Angles"));
    // Placed by index because the base has already ended the row with a stretch; appending would
    // push the button to the far edge.
    stackLayout()->insertWidget(stackLayout()->indexOf(valueLabel) + 1, optionsButton);
    // Values from code are set with the dial's signals blocked: this is the user's turn only.
    connect(slider, &QDial::valueChanged, this, &AngleSliderStackView::angleChanged);
    connect(optionsButton, &QToolButton::clicked, this, &AngleSliderStackView::showOptions);
    // Brings dial and text in line with the stored angle from the start: angle 0 puts the dial at
    // 90.
    setAngleValue(angleValue_);
}

// Takes the angle as given, so callers normalise first, as setAngleVariant() and selectAngle() do.
// The dial's signals stay blocked until the function returns; otherwise angleChanged() could run
// and write a value that came from the settings back to them.
void AngleSliderStackView::setAngleValue(int angle)
{
    angleValue_ = angle;
    const QSignalBlocker blocker(slider);
    slider->setValue(sliderValue(angle));
    valueLabel->setText(degreesText(angle));
}

void AngleSliderStackView::angleChanged(int value)
{
    const int next = angle(value);
    // Different dial values can mean one angle: 0 and 360 both give 90. Without this check such a
    // move would be committed as a change.
    if (next == angleValue_) return;
    angleValue_ = next;
    valueLabel->setText(degreesText(next));
    commit();
}

// Commits even if the angle is already shown, unlike angleChanged(). A stored 405 shows as 45, and
// choosing 45 in the menu still passes 45 to the binding.
void AngleSliderStackView::selectAngle(int angle)
{
    setAngleValue(normalizedAngle(angle));
    commit();
}

void AngleSliderStackView::commit()
{
    propagateValue(*this, angleValue_, angleValueBinding);
}

// The menu has no parent, so the caller owns it and its items. With the row as context, the
// connections end if the row goes first.
std::unique_ptr<QMenu> AngleSliderStackView::makeOptionsMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (int angle = 0; angle < 360; angle += 45) {
        // The menu's angles carry the ordinal indicator, as they always have.
        QAction* item = menu->addAction(QString::number(angle) + QChar(0x00BA));
        item->setData(angle);
        connect(item, &QAction::triggered, this, [this, angle] { selectAngle(angle); });
    }
    return menu;
}

void AngleSliderStackView::showOptions()
{
    const std::unique_ptr<QMenu> menu = makeOptionsMenu();
    // exec() returns only after the menu has closed, so the local pointer keeps the menu alive
    // while the user chooses.
    menu->exec(optionsButton->mapToGlobal(QPoint(0, 0)));
}

LabeledSliderStackView::LabeledSliderStackView() : valueLabel(new Label) {}

void LabeledSliderStackView::setupViews()
{
    SliderStackView::setupViews();
    valueLabel->setFixedWidth(30);
    addArrangedSubview(valueLabel);
    // Connected after the base's own slot, so onChange runs first and still finds the previous
    // sliderValue().
    connect(slider, &ValueSlider::valueEdited, this, [this](double value) {
        setSliderValue(value);
        propagateValue(*this, sliderValue_, sliderValueBinding);
        // The row shows what was stored: a value the binding cuts (7.6 stored as 7) must not
        // read as another ("8").
        showBoundValue(*this, sliderValueBinding);
    });
}

void LabeledSliderStackView::setSliderValue(double value)
{
    sliderValue_ = value;
    slider->setDoubleValue(value);
    valueLabel->setText(valueText(value, maximumFractionDigits));
}

// Rounds to the given decimals, then trims: with two, 2.5 goes from "2.50" to "2.5" and 3 from
// "3.00" to "3". A negative count is taken as 0. QString::number() writes a point in every locale,
// so the search for one holds.
QString LabeledSliderStackView::valueText(double value, int maximumFractionDigits)
{
    QString text = QString::number(value, 'f', std::max(maximumFractionDigits, 0));
    // Only the zeros of a fraction go: without one, 10 stays "10".
    if (text.contains(QLatin1Char('.'))) text.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return text;
}

ButtonStackView::ButtonStackView() : button(new ImageButton) {}

void ButtonStackView::setupViews()
{
    LabeledStackView::setupViews();
    button->setAccessibleName(label->text());
    // Goes through buttonClicked(), so the panel can set or replace the row's handler at any time.
    button->buttonClickedHandler = [this](QObject* sender) { buttonClicked(sender); };
    addArrangedSubview(button);
    stackLayout()->addStretch(1);
}

void ButtonStackView::buttonClicked(QObject* sender)
{
    if (buttonClickedHandler) buttonClickedHandler(sender);
}

PopUpStackView::PopUpStackView() : popUp(new PopUpButton) {}

void PopUpStackView::setupViews()
{
    LabeledStackView::setupViews();
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    popUp->setMinimumContentsLength(6);
    // The width follows the minimum of six characters instead of the longest item, so a long font
    // family name cannot widen the panel.
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setControlSize(ControlSize::regular);
    popUp->setAccessibleName(label->text());
    stackLayout()->setContentsMargins(0, 3, 0, 3);
    addArrangedSubview(popUp);
}

ImageStackView::ImageStackView() : imageView(new ImageWell), containerView(new QWidget) {}

void ImageStackView::setupViews()
{
    LabeledStackView::setupViews();
    auto* inner = new QHBoxLayout(containerView);
    // With the picture fixed at 50, these margins make the container 60 high.
    inner->setContentsMargins(5, 5, 5, 5);
    imageView->setFixedHeight(50);
    imageView->setAccessibleName(label->text().isEmpty() ? tr("Picture") : label->text());
    inner->addWidget(imageView);
    containerView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addArrangedSubview(containerView);
}

SwitchStackView::SwitchStackView() : switchButton(new SwitchButton), settingsButton(new ImageButton) {}

void SwitchStackView::setupViews()
{
    LabeledStackView::setupViews();
    switchButton->setControlSize(ControlSize::small);
    switchButton->setAccessibleName(label->text());
    settingsButton->setIcon(settingsIcon());
    settingsButton->setAccessibleName(tr("%1 Settings").arg(label->text()));
    // A widget hidden explicitly stays hidden when its parent is shown, so the button appears only
    // after setHasSettingsButton(true).
    settingsButton->setVisible(hasSettingsButton_);
    addArrangedSubview(switchButton);
    addArrangedSubview(settingsButton);
    stackLayout()->addStretch(1);
}

void SwitchStackView::setHasSettingsButton(bool has)
{
    hasSettingsButton_ = has;
    settingsButton->setVisible(has);
}

ColorStackView::ColorStackView() : colorWell(new ColorWell) {}

void ColorStackView::setupViews()
{
    LabeledStackView::setupViews();
    colorWell->setFixedSize(50, 20);
    colorWell->setAccessibleName(label->text());
    addArrangedSubview(colorWell);
    stackLayout()->addStretch(1);
}

QIcon settingsIcon()
{
    return QIcon(QPixmap::fromImage(image(QStringLiteral("settings"), QSizeF(14, 14), true)));
}

// Gives every view the widest size hint: hints of 40, 65 and 52 all become 65. The texts have to
// be set before the call, as the widths are fixed from then on. Views that are no QLabel get the
// width but no alignment.
void alignTrailingAnchors(const QList<QWidget*>& views)
{
    if (views.size() < 2) return;
    int width = 0;
    for (QWidget* view : views) width = std::max(width, view->sizeHint().width());
    for (QWidget* view : views) {
        view->setFixedWidth(width);
        if (auto* text = qobject_cast<QLabel*>(view)) text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void setPositionItems(PopUpButton& popUp, const std::vector<Position>& positions)
{
    popUp.clear();
    for (Position position : positions) {
        const std::string_view raw = toText(position);
        // The size is passed along because a string_view need not end in a null character.
        const QString name = QString::fromUtf8(raw.data(), raw.size());
        popUp.addItem(localized(name), name);
    }
}

void setFontFamilyItems(PopUpButton& popUp)
{
    popUp.clear();
    // Qt also lists fontconfig's generic names ("Monospace", "Serif"), which are no installed
    // family: a subtitle set in one would be drawn in the interface font.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::hasFamily(family)) popUp.addItem(family);
}

QPushButton* addFolderButton(LabeledStackView& row, std::function<void()> action)
{
    auto* button = new QPushButton;
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    button->setIcon(folder);
    button->setIconSize(QSize(18, 18));
    button->setAccessibleName(QObject::tr("Open Folder"));
    // The connection holds the action, so it lives as long as the button, which belongs to the
    // row.
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    row.addArrangedSubview(button);
    return button;
}

// Null entries are skipped, so a panel can list controls it has not created.
void unbindAll(std::initializer_list<QObject*> objects)
{
    for (QObject* object : objects)
        if (object) unbindAllValues(*object);
}

} // namespace corvane
