/*
 * Runs one clipboard copy at a time, held in pending_: copy() starts it, and finish(),
 * clipboardChanged() or a newer copy() ends it. A single-shot timer raises the progress note if a
 * copy is still pending when it fires. The slots and copy() share one thread, so the flags need no
 * locking.
 */
#include "Corvane/main-view/PasteboardCopies.h"

#include "Corvane/services/ErrorPresenter.h"
#include "commons/logging/AppLogger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace corvane {

PasteboardCopies::PasteboardCopies(PendingPasteboardContent::Maker maker, Notes notes, QObject* parent)
    : QObject(parent), maker_(std::move(maker)), notes_(std::move(notes))
{
    progressTimer_.setSingleShot(true);
    progressTimer_.setInterval(progressNoteDelay);
    connect(&progressTimer_, &QTimer::timeout, this, &PasteboardCopies::showProgressNote);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &PasteboardCopies::clipboardChanged);
}

void PasteboardCopies::copy(PasteboardSource source, bool tellCopied)
{
    // The copy under way, if any, is dropped with its object: its job then makes nothing.
    pending_ = PendingPasteboardContent::start(maker_, std::move(source));
    tellCopied_ = tellCopied;
    // Connecting after the start misses nothing, since the result arrives through this same
    // thread's event loop.
    connect(pending_.get(), &PendingPasteboardContent::finished, this, &PasteboardCopies::finish);
    // Starting a running timer restarts it, so the delay counts from the latest copy; a note
    // already up stays.
    if (!progressShown_) progressTimer_.start();
}

void PasteboardCopies::finish()
{
    // Taken out first, so that isCopying() is already false below, while the local keeps the
    // result alive.
    const std::shared_ptr<PendingPasteboardContent> done = std::exchange(pending_, nullptr);
    if (!done || !done->result()) return;
    const PasteboardContentResult& result = *done->result();
    if (!result) {
        endProgressNote();
        wren::AppLogger::error(result.error(), "copyContentToPasteboard()", __LINE__);
        return presentError(result.error());
    }
    // setMimeData can raise dataChanged at once, which must not pass for newer data.
    settingClipboard_ = true;
    // The clipboard takes ownership of the released object.
    QGuiApplication::clipboard()->setMimeData(result->mimeData().release());
    settingClipboard_ = false;
    // The copied note takes the progress note's place.
    progressTimer_.stop();
    const bool told = tellCopied_ || std::exchange(progressShown_, false);
    if (told && notes_.show) notes_.show(copiedNote, 1.0);
}

// Another program, or another command of ours, put something newer on the clipboard.
void PasteboardCopies::clipboardChanged()
{
    if (settingClipboard_ || !pending_) return;
    pending_.reset();
    endProgressNote();
}

void PasteboardCopies::showProgressNote()
{
    if (!pending_) return;
    progressShown_ = true;
    if (notes_.show) notes_.show(progressNote, 0);
}

void PasteboardCopies::endProgressNote()
{
    progressTimer_.stop();
    if (!std::exchange(progressShown_, false)) return;
    if (notes_.dismiss) notes_.dismiss();
}

} // namespace corvane
