/*
 * Keeps one working GradientSettings in step with a colour strip, a row of knobs, an angle dial
 * and a type pop-up. Settings given from code are shown through refreshControls. User edits change
 * the working settings, then publish hands a new object to the binding, and the action signal may
 * follow. Stops live in two places: rebuildKnobs fills the knobs from the settings, and
 * updateGradientView reads the knobs back, sorted, into the settings and the strip.
 */
#include "Corvane/controls/GradientEditorView.h"

#include "Corvane/controls/ValueBinding.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr int rowSpacing = 8;
constexpr int regularDialSize = 32;
constexpr int smallDialSize = 24;
// The small control size's text is two points smaller than the regular one.
constexpr double smallFontReduction = 2;

// What "Default" sets, and a fresh editor shows.
GradientSettings defaultGradientSettings()
{
    // Red, yellow, green and blue, about a third apart. At least two colours are needed here:
    // rebuildKnobs falls back to this gradient when it finds fewer, and would otherwise call
    // itself without end.
    return GradientSettings(GradientSettings::GradientType::axial, 0,
                            {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, {0, 0.33, 0.66, 1.0});
}

RgbaColor rgbaColor(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace

GradientEditorView::GradientEditorView(QWidget* parent)
    : QWidget(parent),
      gradientView_(new GradientView(this)),
      knobsView_(new KnobsView(this)),
      gradientTypePopUp_(new QComboBox(this)),
      angleStackView_(new QWidget(this)),
      angleLabel_(new QLabel(angleStackView_)),
      angleSlider_(new AngleDial(angleStackView_)),
      anglevalue_(new QLabel(angleStackView_)),
      gradientOptionsButton_(new QToolButton(this))
{
    // The controls are filled before any callback is connected, so setting the dial to its first
    // value does not run changeAngle.
    setupViews();
    setupCallbacks();
}

void GradientEditorView::setupViews()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(gradientView_);
    column->addWidget(knobsView_);
    column->addSpacing(rowSpacing);
    setupAngleControls();
    column->addWidget(angleStackView_, 0, Qt::AlignLeft);
    column->addSpacing(rowSpacing);
    setupGradientTypePopUp();
    selectType();
    setupOptionsButton();
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(rowSpacing);
    typeRow->addWidget(gradientTypePopUp_);
    typeRow->addWidget(gradientOptionsButton_);
    typeRow->addStretch();
    column->addLayout(typeRow);
    setDefaultGradient();
}

void GradientEditorView::setupOptionsButton()
{
    gradientOptionsButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    gradientOptionsButton_->setIcon(
        QIcon::fromTheme("emblem-system", style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    gradientOptionsButton_->setAutoRaise(true);
    gradientOptionsButton_->setAccessibleName(tr("Gradient Presets"));
    gradientOptionsButton_->setToolTip(gradientOptionsButton_->accessibleName());
}

void GradientEditorView::setupGradientTypePopUp()
{
    gradientTypePopUp_->clear();
    gradientTypePopUp_->addItem("Axial", int(GradientSettings::GradientType::axial));
    gradientTypePopUp_->addItem("Radial", int(GradientSettings::GradientType::radial));
    gradientTypePopUp_->addItem("Conic", int(GradientSettings::GradientType::conic));
}

void GradientEditorView::setupAngleControls()
{
    auto* row = new QHBoxLayout(angleStackView_);
    row->setContentsMargins(0, 0, 0, 0);
    angleLabel_->setText("Angle");
    angleSlider_->setTracking(true);
    // Dial value 90 stands for angle 0: (450 - 90) % 360 = 0.
    angleSlider_->setValue(90);
    angleSlider_->setFixedSize(regularDialSize, regularDialSize);
    angleSlider_->setAccessibleName(angleLabel_->text());
    angleLabel_->setBuddy(angleSlider_);
    row->addWidget(angleLabel_);
    row->addWidget(angleSlider_);
    row->addWidget(anglevalue_);
}

QFont GradientEditorView::controlFont() const
{
    // Qt gives -1 for the unit a font is not sized in, so the tests find whether points or pixels
    // apply. They also keep the result above zero: 10 points become 8, while a size of 2 or less
    // is left alone.
    QFont font = QApplication::font();
    if (!smallControl_) return font;
    if (font.pointSizeF() > smallFontReduction) font.setPointSizeF(font.pointSizeF() - smallFontReduction);
    else if (font.pixelSize() > smallFontReduction) font.setPixelSize(font.pixelSize() - int(smallFontReduction));
    return font;
}

void GradientEditorView::updateControlSize()
{
    const int dial = smallControl_ ? smallDialSize : regularDialSize;
    angleSlider_->setFixedSize(dial, dial);
    const int icon = style()->pixelMetric(smallControl_ ? QStyle::PM_SmallIconSize : QStyle::PM_ButtonIconSize);
    gradientOptionsButton_->setIconSize({icon, icon});
    const QFont font = controlFont();
    for (QWidget* widget : {static_cast<QWidget*>(gradientTypePopUp_), static_cast<QWidget*>(angleLabel_),
                            static_cast<QWidget*>(anglevalue_)})
        widget->setFont(font);
    gradientView_->stripHeight = smallControl_ ? 15 : 20;
    // Makes the layout ask for the strip's size again after its height field has changed.
    gradientView_->updateGeometry();
}

// Publishes but does not send the action; reset() adds that for the user's choice.
void GradientEditorView::setDefaultGradient()
{
    gradientSettings_ = defaultGradientSettings();
    refreshControls();
    publish();
}

void GradientEditorView::setupCallbacks()
{
    gradientView_->onDoubleClick = [this](GradientView&, double fraction, const RgbaColor& color) {
        addKnob(fraction, color);
    };
    knobsView_->delegate = this;
    connect(angleSlider_, &QDial::valueChanged, this, &GradientEditorView::changeAngle);
    connect(gradientOptionsButton_, &QToolButton::clicked, this, [this] { showOptions(gradientOptionsButton_); });
    // QComboBox emits activated only for a choice by the user, so selectType can set the index
    // without coming back here. The dial's valueChanged also fires for values set from code, which
    // is why refreshControls blocks it.
    connect(gradientTypePopUp_, &QComboBox::activated, this,
            [this](int index) { changeGradientType(gradientTypePopUp_->itemData(index).toInt()); });
}

void GradientEditorView::setGradientValues(std::shared_ptr<GradientSettingsObject> value)
{
    // Null is replaced by a default-constructed object, so gradientValues() has an object to
    // return even then.
    if (!value) value = std::make_shared<GradientSettingsObject>();
    gradientValues_ = std::move(value);
    // Editing works on this copy, and publish makes a new object, so the caller's object is not
    // changed by later edits.
    gradientSettings_ = gradientValues_->settings;
    refreshControls();
}

void GradientEditorView::setSmallControl(bool small)
{
    smallControl_ = small;
    updateControlSize();
}

void GradientEditorView::setGradientSettings(GradientSettings::GradientType type, std::uint64_t angle,
                                             std::vector<RgbaColor> colors, std::vector<double> offsets, bool notify)
{
    gradientSettings_ = GradientSettings(type, angle, std::move(colors), std::move(offsets));
    refreshControls();
    if (notify) publish();
}

// Converts between an angle counted anticlockwise from the right and a dial counted clockwise from
// the top. Angle 0 gives 90, 90 gives 0 and 180 gives 270. As 450 is 90 plus a full turn, the
// unsigned subtraction cannot go below zero, and the result lies in 0 to 359.
int GradientEditorView::sliderValue(std::uint64_t angle)
{
    return int((450 - angle % 360) % 360);
}

// The dial's two ends, 0 and 360, both give 90. Adding 360 after the first remainder handles dial
// values above 450, where it is negative: 500 gives -50, then 310.
std::uint64_t GradientEditorView::angle(int sliderValue)
{
    return std::uint64_t(((450 - sliderValue) % 360 + 360) % 360);
}

void GradientEditorView::refreshControls()
{
    // Goes first because it may replace the settings with the default gradient; the steps below
    // then show whatever the settings hold.
    rebuildKnobs();
    selectType();
    // An angle of 450 is kept and shown as 90.
    gradientSettings_.angle %= 360;
    {
        const QSignalBlocker quiet(angleSlider_); // showing the angle is no change of it
        angleSlider_->setValue(sliderValue(gradientSettings_.angle));
    }
    showAngle();
    angleStackView_->setHidden(gradientSettings_.type == GradientSettings::GradientType::radial);
}

void GradientEditorView::selectType()
{
    // Looks the entry up by its data, so the order of the pop-up's items does not matter.
    gradientTypePopUp_->setCurrentIndex(gradientTypePopUp_->findData(int(gradientSettings_.type)));
}

void GradientEditorView::showAngle()
{
    anglevalue_->setText(QString::number(gradientSettings_.angle) + QChar(0x00B0));
}

// A value with fewer offsets than colours still shows every colour: unpaired lists spread the
// colours evenly, as the renderer draws them.
void GradientEditorView::rebuildKnobs()
{
    if (gradientSettings_.colors.size() < 2) {
        setDefaultGradient();
        return;
    }
    knobsView_->removeAllKnobs();
    // Refers to the settings' own list, which updateGradientView clears and refills, so that call
    // has to wait until the loop is done.
    const auto& colors = gradientSettings_.colors;
    const auto offsets = GradientView::stopLocations(colors.size(), gradientSettings_.offsets);
    for (std::size_t index = 0; index < colors.size(); ++index) knobsView_->addKnob(colors[index], offsets[index]);
    updateGradientView();
}

void GradientEditorView::updateGradientView()
{
    std::vector<Knob*> knobs = knobsView_->knobs();
    // Sorts a copy of the pointer list. Being stable, it keeps two knobs at the same offset, say
    // 0.5, in the order the row gave them, so their colours do not swap.
    std::stable_sort(knobs.begin(), knobs.end(), [](const Knob* a, const Knob* b) { return a->offset < b->offset; });
    gradientSettings_.colors.clear();
    gradientSettings_.offsets.clear();
    for (const Knob* knob : knobs) {
        gradientSettings_.colors.push_back(knob->color());
        gradientSettings_.offsets.push_back(knob->offset);
    }
    gradientView_->setColors(gradientSettings_.colors);
    gradientView_->setLocations(gradientSettings_.offsets);
}

// A knob added on the strip is a change of the document's gradient like any other: published.
void GradientEditorView::addKnob(double fraction, const RgbaColor& color)
{
    knobsView_->addKnob(color, fraction);
    // Has to come before publish, which copies the settings and does not look at the knobs.
    updateGradientView();
    publish();
    sendActionWhenContinuous();
}

std::unique_ptr<QMenu> GradientEditorView::buildOptionsMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setFont(controlFont());
    menu->addAction("Default", this, &GradientEditorView::reset);
    if (presetProvider_) {
        menu->addSeparator();
        for (const std::string& name : BuiltInGradientAttributes::all().names()) {
            const QString title = QString::fromStdString(name);
            // The title is captured by value because the action outlives this loop pass.
            menu->addAction(title, this, [this, title] { selectPresetName(title); });
        }
    }
    return menu;
}

void GradientEditorView::showOptions(QWidget* sender)
{
    if (!sender) return;
    // exec() returns only once the menu has closed, so the temporary owner keeps the menu alive
    // long enough and then deletes it. The menu opens at the sender's top-left corner.
    buildOptionsMenu()->exec(sender->mapToGlobal(QPoint(0, 0)));
}

// Only a change is written: "Default" on the default gradient writes nothing.
void GradientEditorView::reset()
{
    if (gradientSettings_ == defaultGradientSettings()) return;
    setDefaultGradient();
    emit action();
}

void GradientEditorView::selectPresetName(const QString& name)
{
    // The provider is held as a QObject and cast across to its interface here. A provider that is
    // unset, destroyed or of another type gives null, and the choice is ignored.
    if (auto* provider = dynamic_cast<GradientEditorViewPresetsDelegate*>(presetProvider_.data()))
        provider->selectGradientPreset(*this, name);
}

void GradientEditorView::debugOption(int tag)
{
    if (auto* delegate = dynamic_cast<GradientEditorViewDebugDelegate*>(debugDelegate_.data()))
        delegate->copyGradientAsJSON(*this, tag);
}

// Does nothing unless the sender is a colour dialog and a knob is selected. The action is sent
// whether or not the editor is continuous.
void GradientEditorView::changeColor(QObject* sender)
{
    const auto* panel = qobject_cast<const QColorDialog*>(sender);
    Knob* knob = knobsView_->selectedKnob();
    if (!panel || !knob) return;
    knob->setColor(rgbaColor(panel->currentColor()));
    updateGradientView();
    publish();
    emit action();
}

void GradientEditorView::changeGradientType(int tag)
{
    using Type = GradientSettings::GradientType;
    // The tags are the enumerators' integer values stored in the pop-up, so 0 and 2 must match
    // axial and conic; any other tag is taken as radial.
    const Type type = tag == 0 ? Type::axial : tag == 2 ? Type::conic : Type::radial;
    // The type already shown, chosen again, is no change.
    if (type == gradientSettings_.type) return;
    gradientSettings_.type = type;
    selectType();
    angleStackView_->setHidden(gradientSettings_.type == Type::radial);
    publish();
    emit action();
}

// Tracking is on, so a drag publishes and sends the action at each new dial value, not just on
// release. Dial 180, for example, stores angle 270.
void GradientEditorView::changeAngle(int value)
{
    gradientSettings_.angle = angle(value);
    showAngle();
    publish();
    emit action();
}

void GradientEditorView::knobsDidChange()
{
    updateGradientView();
    publish();
    sendActionWhenContinuous();
}

// A knob removed by double-click is published like one dragged out, so the document keeps the change.
void GradientEditorView::knobRemoved()
{
    updateGradientView();
    publish();
    sendActionWhenContinuous();
}

void GradientEditorView::publish()
{
    // A new object each time leaves those handed out earlier unchanged. It is stored before
    // propagation, so reading the property meanwhile gives the new value.
    gradientValues_ = std::make_shared<GradientSettingsObject>(gradientSettings_);
    propagateValue(*this, QVariant::fromValue(gradientValues_), gradientValuesBinding);
}

void GradientEditorView::sendActionWhenContinuous()
{
    // With continuous off, knob edits still reach the binding through publish; only the action is
    // held back.
    if (continuous_) emit action();
}

} // namespace corvane
