#pragma once

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include <functional>

class QPlainTextEdit;

namespace corvane {

// The text editor of a subtitle in its popover. Editing ends when the editor loses the focus and
// when the popover closes; each end hands the view to onSettingsUpdate.
class SubtitleSettingsView : public MovieTrackSegmentSettingsBaseView {
    Q_OBJECT

public:
    explicit SubtitleSettingsView(QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return textView_; }
    std::function<void(SubtitleSettingsView&)> onSettingsUpdate;

    // The end of editing.
    void textDidEndEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPlainTextEdit* textView_ = nullptr;
};

} // namespace corvane
