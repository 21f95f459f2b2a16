#include "Corvane/timeline/SubtitleSettingsView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvane {

SubtitleSettingsView::SubtitleSettingsView(QWidget* parent) : MovieTrackSegmentSettingsBaseView(parent)
{
    textView_ = new QPlainTextEdit;
    textView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textView_->setFixedSize(250, 100);
    textView_->setAccessibleName(tr("Subtitle text"));
    textView_->installEventFilter(this);
    containerStackView()->addWidget(textView_);
    setFocusProxy(textView_);
}

void SubtitleSettingsView::textDidEndEditing()
{
    if (onSettingsUpdate) onSettingsUpdate(*this);
}

bool SubtitleSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden, the popover closed: its hiding ended the editing already.
    if (watched == textView_ && event->type() == QEvent::FocusOut && isVisible()) textDidEndEditing();
    return MovieTrackSegmentSettingsBaseView::eventFilter(watched, event);
}

void SubtitleSettingsView::hideEvent(QHideEvent* event)
{
    // The popover closed: what was typed is kept even if the focus never left the editor.
    textDidEndEditing();
    MovieTrackSegmentSettingsBaseView::hideEvent(event);
}

} // namespace corvane
