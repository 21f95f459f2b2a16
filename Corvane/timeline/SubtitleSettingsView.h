#pragma once

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace corvane {

// The text editor of a subtitle in its popover. Editing ends when the editor loses the focus and
// when the popover closes; each end hands the view to onSettingsUpdate. The text never grows past
// what a subtitle holds: what is typed or pasted beyond it is cut, and a line under the editor
// says so.
class SubtitleSettingsView : public MovieTrackSegmentSettingsBaseView {
    Q_OBJECT

public:
    explicit SubtitleSettingsView(QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return textView_; }
    // The line that tells that text was cut; hidden until some was.
    QLabel* cutNotice() const { return cutNotice_; }
    std::function<void(SubtitleSettingsView&)> onSettingsUpdate;

    // The end of editing.
    void textDidEndEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Takes out what lies past the limit: the text just before the cursor, which was typed last.
    void cutToLimit();
    void tellTextWasCut();

    QPlainTextEdit* textView_ = nullptr;
    QLabel* cutNotice_ = nullptr;
    bool cutting_ = false;
};

} // namespace corvane
