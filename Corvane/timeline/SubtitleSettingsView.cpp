#include "Corvane/timeline/SubtitleSettingsView.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/settings/SubtitleTextLimit.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {
namespace {

// A paste or a drop takes only what fits before the editor lays it out: a text of megabytes
// took seconds. `cut` hears when some was left out.
class SubtitleTextEditor : public QPlainTextEdit {
public:
    std::function<void()> cut;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
        const QString text = source->text();
        const qsizetype kept = document()->characterCount() - 1 - textCursor().selectedText().size();
        const qsizetype room = std::max<qsizetype>(0, maximumSubtitleTextLength - kept);
        if (text.size() <= room) return QPlainTextEdit::insertFromMimeData(source);
        qsizetype length = room;
        if (length > 0 && text.at(length - 1).isHighSurrogate()) --length;
        QMimeData fitting;
        fitting.setText(text.left(length));
        QPlainTextEdit::insertFromMimeData(&fitting);
        if (cut) cut();
    }
};

} // namespace

SubtitleSettingsView::SubtitleSettingsView(QWidget* parent) : MovieTrackSegmentSettingsBaseView(parent)
{
    auto* editor = new SubtitleTextEditor;
    editor->cut = [this] { tellTextWasCut(); };
    textView_ = editor;
    // The monospaced system font at the size of regular controls.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(systemFontSize(ControlSize::regular)));
    font.setWeight(QFont::Normal);
    textView_->setFont(font);
    textView_->setFixedSize(250, 100);
    textView_->setAccessibleName(tr("Subtitle text"));
    textView_->installEventFilter(this);
    containerStackView()->addWidget(textView_);
    connect(textView_, &QPlainTextEdit::textChanged, this, &SubtitleSettingsView::cutToLimit);

    cutNotice_ = new QLabel(subtitleTextCutMessage());
    cutNotice_->setWordWrap(true);
    cutNotice_->setFixedWidth(250);
    cutNotice_->hide();
    containerStackView()->addWidget(cutNotice_);
    setFocusProxy(textView_);
}

void SubtitleSettingsView::textDidEndEditing()
{
    if (onSettingsUpdate) onSettingsUpdate(*this);
}

void SubtitleSettingsView::cutToLimit()
{
    const qsizetype excess = textView_->document()->characterCount() - 1 - maximumSubtitleTextLength;
    if (excess <= 0 || cutting_) return;
    cutting_ = true;
    QTextCursor cursor = textView_->textCursor();
    // What lies before the cursor was typed last; a cursor too near the start cuts the end.
    qsizetype end = cursor.position();
    if (end < excess) end = textView_->document()->characterCount() - 1;
    qsizetype start = end - excess;
    if (start > 0 && textView_->document()->characterAt(int(start)).isLowSurrogate()) --start;
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    textView_->setTextCursor(cursor);
    cutting_ = false;
    tellTextWasCut();
}

void SubtitleSettingsView::tellTextWasCut()
{
    cutNotice_->show();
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
