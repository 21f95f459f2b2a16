/*
 * Joins a subtitle's values on the row to the text editor in its popover. A new editor starts with
 * the current text and gets a callback that puts the edited text back into the values and sets
 * them on the segment again.
 */
#include "Corvane/timeline/SubtitleSegmentView.h"

#include "Corvane/timeline/SegmentEdits.h"
#include "Corvane/timeline/SubtitleSettingsView.h"
#include "Corvane/timeline/SubtitleValues.h"

#include <QPlainTextEdit>

namespace corvane {

SubtitleSegmentView::SubtitleSegmentView() { showSettingsButton(); }

SubtitleSegmentView::~SubtitleSegmentView() { closeSettingsPopovers(); }

SubtitleSettingsView* SubtitleSegmentView::makeSettingsView()
{
    auto* editor = new SubtitleSettingsView;
    const auto* shown = dynamic_cast<const SubtitleValues*>(segmentValues().get());
    editor->textView()->setPlainText(shown ? shown->text : QString());
    // Editing can end twice for one popover, on focus loss and on hiding. The second call finds
    // the text equal and stores nothing. The QPointer lets the callback outlive the segment.
    editor->onSettingsUpdate = [segment = QPointer<SubtitleSegmentView>(this)](SubtitleSettingsView& view) {
        const auto values = liveSegmentValues<SubtitleValues>(segment);
        const QString text = view.textView()->toPlainText();
        if (!values || values->text == text) return;
        values->text = text;
        segment->setSegmentValues(values);
    };
    return editor;
}

MovieTrackSegmentSettingsBaseView* SubtitleSegmentView::settingsView() { return makeSettingsView(); }

void SubtitleSegmentView::updateTitle()
{
    if (const auto* values = dynamic_cast<const SubtitleValues*>(segmentValues().get())) setTitle(values->text);
}

} // namespace corvane
