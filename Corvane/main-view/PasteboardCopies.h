#pragma once

#include "Corvane/main-view/PendingPasteboardContent.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace corvane {

// Copies of the shown still to the clipboard. The picture's data is made on the long-work pool;
// the clipboard takes it on the window's thread once made, and only then is the copy told. The
// latest copy wins: one made since, or anything put on the clipboard meanwhile, drops the one
// under way. A copy that takes long shows a note until it ends. Window thread only.
class PasteboardCopies : public QObject {
    Q_OBJECT

public:
    static inline const QString progressNote = QStringLiteral("Preparing the image…");
    static inline const QString copiedNote = QStringLiteral("Image copied to the clipboard");
    // How long a copy runs before its note shows: quick ones end without it.
    static constexpr std::chrono::milliseconds progressNoteDelay{300};

    struct Notes {
        std::function<void(const QString& text, double seconds)> show;
        std::function<void()> dismiss;
    };

    PasteboardCopies(PendingPasteboardContent::Maker maker, Notes notes, QObject* parent = nullptr);

    // Starts the copy of the source. `tellCopied`: the copied note follows it (it also follows
    // any copy whose progress note was shown).
    void copy(PasteboardSource source, bool tellCopied);
    bool isCopying() const { return pending_ != nullptr; }

private:
    void finish();
    void clipboardChanged();
    void showProgressNote();
    void endProgressNote();

    PendingPasteboardContent::Maker maker_;
    Notes notes_;
    std::shared_ptr<PendingPasteboardContent> pending_;
    bool tellCopied_ = false;
    bool progressShown_ = false;
    bool settingClipboard_ = false;
    QTimer progressTimer_;
};

} // namespace corvane
