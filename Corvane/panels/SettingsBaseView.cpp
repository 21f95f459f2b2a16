/*
 * Provides the frame that settings panels build on: a title bar that folds the panel, a stack of
 * rows, a separator line and a way to show a panel in a popover. A subclass calls the base
 * setupViews() first and then adds rows; setSettings() calls its binding methods around the change
 * of settings object. The open state is kept per class, not per object, and is read back wherever
 * it is needed, so it must be stored before the layout is refreshed.
 */
#include "Corvane/panels/SettingsBaseView.h"

#include "Corvane/controls/WFPopover.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {
namespace {

// The title height and the gap serve both the layout in setupViews() and the sums in sizeHint();
// contentBottom is only in the sums.
constexpr int titleHeight = 30;
constexpr int separatorGap = 10;
constexpr int contentBottom = 10;
constexpr int popoverInset = 15;
constexpr int popoverMinimumWidth = 240;

// Open states the defaults could not keep: they hold until the program quits, over the stored ones.
QHash<QString, bool>& unstoredOpenStates()
{
    static QHash<QString, bool> states;
    return states;
}

} // namespace

SettingsTitleBackgroundView::SettingsTitleBackgroundView(QWidget* parent) : QFrame(parent) {}

void SettingsTitleBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

// Members are made in the order of their declaration, so the two containers used as arguments here
// must be declared before what is built on them.
SettingsBaseView::SettingsBaseView()
    : containerStackView(new QWidget),
      titleBackgroundView(new SettingsTitleBackgroundView),
      titleContainerStackView(new QWidget(titleBackgroundView)),
      titleSwitch(new SwitchButton),
      disclosureButton(new WFDisclosureButton),
      titleView(new Label),
      rows_(new QVBoxLayout(containerStackView))
{
}

SettingsBaseView::~SettingsBaseView() = default;

void SettingsBaseView::setupViews()
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleView->setControlSize(ControlSize::regular);
    titleView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* titleRow = new QHBoxLayout(titleContainerStackView);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    // Read here and not in the constructor, where metaObject() would still name the base class and
    // so give the wrong key.
    disclosureButton->setChecked(!isClosed());
    connect(disclosureButton, &QToolButton::clicked, this, [this] { openClose(disclosureButton); });
    titleRow->addWidget(disclosureButton);
    titleRow->addWidget(titleView);
    titleRow->addStretch(1);
    titleSwitch->hide();
    titleRow->addWidget(titleSwitch);
    auto* titleBox = new QHBoxLayout(titleBackgroundView);
    titleBox->setContentsMargins(10, 0, 10, 0);
    titleBox->addWidget(titleContainerStackView);
    titleBackgroundView->setFixedHeight(titleHeight);

    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(5);
    separatorView = new QFrame;
    separatorView->setFrameShape(QFrame::HLine);
    separatorView->setFrameShadow(QFrame::Sunken);
    separatorView->setVisible(hasSeparator_);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(titleBackgroundView);
    // setHasTitle() finds this gap by its index 1, so nothing but the title bar may come before
    // it.
    frame->addSpacing(separatorGap);
    frame->addWidget(containerStackView);
    frame->addStretch(1);
    frame->addWidget(separatorView);
    updateTitleVisibility();
}

void SettingsBaseView::nameTitleSwitch()
{
    // Uses the title's text, so it must run after the title is set. Names already given to the
    // switch and the panel are kept.
    disclosureButton->setAccessibleName(tr("Show or Hide %1").arg(titleView->text()).trimmed());
    if (titleSwitch->accessibleName().isEmpty()) titleSwitch->setAccessibleName(titleView->text());
    if (accessibleName().isEmpty()) setAccessibleName(titleView->text());
}

void SettingsBaseView::addArrangedSubview(QWidget* view)
{
    rows_->addWidget(view);
}

void SettingsBaseView::updateTitleVisibility()
{
    titleBackgroundView->setVisible(hasTitle_);
    // Without a title bar the rows show even when the stored state is closed, as there would be no
    // bar to open them with.
    containerStackView->setVisible(!(hasTitle_ && isClosed()));
    if (separatorView) separatorView->setVisible(hasSeparator_);
    updateGeometry();
}

void SettingsBaseView::setHasSeparator(bool has)
{
    hasSeparator_ = has;
    updateTitleVisibility();
}

void SettingsBaseView::setHasTitle(bool has)
{
    hasTitle_ = has;
    if (auto* frame = qobject_cast<QVBoxLayout*>(layout())) {
        // Without a title bar the rows start at the top.
        if (QLayoutItem* gap = frame->itemAt(1); gap && gap->spacerItem())
            gap->spacerItem()->changeSize(0, has ? separatorGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The layout does not notice a changed spacer until it is invalidated.
        frame->invalidate();
    }
    updateTitleVisibility();
}

InvalidateLayoutProtocol* SettingsBaseView::invalidateLayoutDelegate() const
{
    return dynamic_cast<InvalidateLayoutProtocol*>(invalidateLayoutDelegate_.data());
}

void SettingsBaseView::setSettings(SettingsObject* settings)
{
    // Unbinding comes before the new pointer is set and binding after it, since bindSettings()
    // reads settingsObject.
    unbindSettings();
    settingsObject = settings;
    bindSettings();
}

QString SettingsBaseView::openStateKey() const
{
    // "corvane::OverlaySettingsView" becomes "Corvane.OverlaySettingsView". Panels of one class
    // share the key, and renaming a class loses its stored state.
    QString name = QString::fromLatin1(metaObject()->className());
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    return QStringLiteral("Corvane.") + name;
}

bool SettingsBaseView::isClosed() const
{
    // Looked up first, because the store may still hold the older value that it could not replace.
    if (const auto unstored = unstoredOpenStates().constFind(openStateKey()); unstored != unstoredOpenStates().cend())
        return !*unstored;
    const auto stored = DefaultsStore::standard().object(openStateKey().toStdString());
    // A panel with no stored state counts as open.
    if (!stored) return false;
    return !stored->toBool();
}

void SettingsBaseView::storeOpenState(bool open)
{
    const QString key = openStateKey();
    const auto stored = DefaultsStore::standard().setObject(key.toStdString(), open);
    if (stored) {
        // An earlier unstored state would otherwise hide the one just stored.
        unstoredOpenStates().remove(key);
        return;
    }
    // The panel still opens or closes, whole: only the next launch will not remember it.
    unstoredOpenStates().insert(key, open);
    wren::AppLogger::error(key.toStdString() + " is kept only until the program quits: " +
                           errorDescription(stored.error()));
}

void SettingsBaseView::toggleOpenState()
{
    // setChecked() does not emit clicked(), so openClose() is not run as well and the state has to
    // be stored here.
    const bool open = !disclosureButton->isChecked();
    disclosureButton->setChecked(open);
    storeOpenState(open);
    relayout();
    updateTitleVisibility();
}

void SettingsBaseView::openClose(QObject* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button) return;
    // The button has already flipped itself when clicked() arrives. Storing comes first because
    // the size hint and the visibility both read the state back.
    storeOpenState(button->isChecked());
    relayout();
    updateTitleVisibility();
}

void SettingsBaseView::relayout()
{
    updateGeometry();
    if (InvalidateLayoutProtocol* host = invalidateLayoutDelegate()) host->invalidateLayout();
}

void SettingsBaseView::mousePressEvent(QMouseEvent* event)
{
    // Only a panel with a title bar opens and closes; one in a popover has nothing to fold.
    if (event->button() == Qt::LeftButton && hasTitle_) {
        toggleOpenState();
        event->accept();
        return;
    }
    ColoredView::mousePressEvent(event);
}

QSize SettingsBaseView::sizeHint() const
{
    const int width = ColoredView::sizeHint().width();
    if (!hasTitle_) {
        const QSize content = containerStackView->sizeHint();
        return {std::max(width, content.width()), content.height()};
    }
    const bool open = !isClosed();
    const int gap = open && hasSeparator_ ? separatorGap : 0;
    const int separatorHeight = hasSeparator_ && separatorView ? separatorView->sizeHint().height() : 0;
    separatorTopLayoutContraint = -gap;
    if (!open) return {width, separatorHeight + titleHeight};
    // Rows 100 high and a separator of 3 give 3 + 30 + 10 + 100 + 10 = 153 when open, and 33 when
    // closed.
    return {width, separatorHeight + titleHeight + gap + containerStackView->sizeHint().height() + contentBottom};
}

WFPopover* SettingsBaseView::showPopover(QWidget* anchor, SettingsBaseView* settingsView)
{
    // On null nothing is taken over, so the panel still belongs to the caller; otherwise the
    // popover owns it and deletes it on closing.
    if (!anchor || !settingsView) return nullptr;
    auto* popover = new WFPopover(window());
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // The click that closes it by landing on its button must not open it again.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    settingsView->setSettings(settingsObject);
    // The title goes before the width is measured: sizeHint() looks at the rows' own width only
    // for a panel without one.
    settingsView->setHasTitle(false);
    settingsView->setHasSeparator(false);
    // Wide enough for the names in its pop-ups, which the sidebar's narrow rows abbreviate.
    settingsView->setMinimumWidth(std::max(settingsView->sizeHint().width(), popoverMinimumWidth));
    auto* content = new QVBoxLayout(popover);
    content->setContentsMargins(popoverInset, popoverInset, popoverInset, popoverInset);
    settingsView->setParent(popover);
    content->addWidget(settingsView);
    popover->onWillClose = [panel = QPointer<SettingsBaseView>(settingsView)](WFPopover&) {
        if (panel) panel->unbindSettings();
    };
    popover->showRelativeTo(anchor->rect(), *anchor, Qt::RightEdge);
    return popover;
}

} // namespace corvane
