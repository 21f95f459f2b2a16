/*
 * Turns script arguments into a snapshot document in three steps: decide what is named, obtain its
 * content, and append a document holding it to the store. The steps are separate so that a caller
 * can run the middle one on another thread, while the combined calls run them in a row. Failures
 * travel back as script errors, and a failed step keeps the later ones from starting. The helpers
 * look up screens and windows through the sources passed in, so no state is kept between calls.
 */
#include "Corvane/scripting/CRVSnapCommand.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewServices.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingServices.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {
namespace {

// A grab as a script is answered: a picture past the pixel limit is refused with the reason; any
// other failure means that what the script named is not there (any more).
CRVSnapCommand::Taken pictureContent(ScreenGrab grab)
{
    // This error is singled out because the script can act on it by naming something smaller. It
    // has to be tested before the general failure below, which would otherwise report it as
    // notFound.
    if (!grab && grab.error() == ScreenGrabError::tooManyPixels)
        return std::unexpected(AppleScriptError(
            AppleScriptError::Error::unableToProcess,
            "The picture is too large to be taken. A snapshot holds at most 268,435,456 pixels."));
    // A grab can succeed and still carry a null image; that counts as no picture. Only after this
    // test is it valid to move the image out.
    if (!grab || grab->isNull()) return std::unexpected(AppleScriptError::Error::notFound);
    return SnapshotContent(std::move(*grab));
}

std::optional<ScreenSource> screenNamed(const QString& name, const ScriptSnapSources& sources)
{
    // The word is reserved: this branch returns even when there is no main screen, so a screen
    // that happens to be called "mainscreen" is not searched for by name.
    if (name == QLatin1String("mainscreen")) return sources.mainScreen ? sources.mainScreen() : std::nullopt;
    if (!sources.screens) return std::nullopt;
    for (ScreenSource& screen : sources.screens())
        if (screen.name == name) return std::move(screen);
    return std::nullopt;
}

// A monitor made of part of an output is that part of it.
std::optional<CRVSnapCommand::Target> screenTarget(const QString& name, const ScriptSnapSources& sources)
{
    const auto screen = screenNamed(name, sources);
    // A screen without a display id cannot be grabbed, so it is treated like one that was not
    // found.
    if (!screen || !screen->displayId) return std::nullopt;
    return CRVSnapCommand::Display{*screen->displayId, screen->area};
}

// A window id as a script writes it: an optional sign and decimal digits, nothing else. An X11
// id has 32 bits; a number past them names no window.
std::optional<std::uint32_t> windowId(const QString& text)
{
    // \z matches only at the very end, whereas $ would also accept a trailing newline. Spaces, hex
    // prefixes and an empty text fail here too.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    const bool negative = text.startsWith(QLatin1Char('-'));
    // One sign is skipped and leading zeros are then dropped, keeping the last digit, so that the
    // length test below counts only digits that matter: "+00000000042" becomes "42" and "000"
    // becomes "0".
    QStringView digits = QStringView(text).mid(text.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits = digits.mid(1);
    bool converted = false;
    // 4294967295, the largest id, has ten digits, so a longer number is out of range without being
    // converted; converted then stays false. Ten digits can still be too many: 4294967296 converts
    // but fails the comparison below.
    const qulonglong value = digits.size() <= 10 ? digits.toULongLong(&converted) : 0;
    if (!converted || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // A minus is accepted only before zero: "-0" gives 0, "-5" gives no id.
    if (negative && value != 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Any value a script may give as "Text": a text is code; anything else is no content the
// document takes, so it gets the code sample, as a document given such a value does.
SnapshotContent textContent(const QVariant& value)
{
    // The stored type has to be QString itself. A number such as 42 is not converted to the text
    // "42", although QVariant could do so.
    if (value.typeId() == QMetaType::QString) return value.toString();
    return std::monostate{};
}

CRVSnapCommand::Taken displayContent(const CRVSnapCommand::Display& display, ScreenGrabs& grabs)
{
    if (display.area) return pictureContent(grabs.displayImage(display.displayId, *display.area));
    return pictureContent(grabs.displayImage(display.displayId));
}

// Looks the title up at the moment of the grab, not when the target was resolved, so a window
// closed in between is simply not found. The caller must have checked screenGrabs, which is used
// here without a test.
CRVSnapCommand::Taken titledWindowContent(const CRVSnapCommand::TitledWindow& wanted,
                                          const ScriptSnapSources& sources)
{
    if (!sources.onScreenWindows) return std::unexpected(AppleScriptError::Error::notFound);
    const std::string title = wanted.title.toStdString();
    const std::optional<std::string> process =
        wanted.process ? std::optional(wanted.process->toStdString()) : std::nullopt;
    const std::vector<WindowInfo> windows = sources.onScreenWindows();
    // The first match wins, so getting the frontmost window depends on the list running from front
    // to back. Without a process, the title alone decides.
    const auto found = std::ranges::find_if(windows, [&](const WindowInfo& window) {
        return window.windowName == title && (!process || window.processName == *process);
    });
    if (found == windows.end()) return std::unexpected(AppleScriptError::Error::notFound);
    return pictureContent(sources.screenGrabs->windowImage(found->windowId));
}

} // namespace

std::optional<CRVSnapCommand::Target> CRVSnapCommand::resolve(const ScriptArguments& arguments,
                                                             const ScriptSnapSources& sources)
{
    if (const auto screen = textArgument(arguments, QStringLiteral("ScreenName")))
        return screenTarget(*screen, sources);
    if (const auto idText = textArgument(arguments, QStringLiteral("WindowId"))) {
        const auto id = windowId(*idText);
        // A malformed id ends the search instead of falling through: WindowId "abc" together with
        // a WindowName gives no target.
        if (!id) return std::nullopt;
        return Window{*id};
    }
    if (const auto title = textArgument(arguments, QStringLiteral("WindowName")))
        return TitledWindow{*title, textArgument(arguments, QStringLiteral("ProcessName"))};
    // Read straight from the arguments, because textArgument would drop a value that is not text
    // before textContent could see it.
    if (const auto text = arguments.constFind(QStringLiteral("Text")); text != arguments.constEnd())
        return textContent(*text);
    return std::nullopt;
}

CRVSnapCommand::Taken CRVSnapCommand::take(const Target& target, const ScriptSnapSources& sources)
{
    // Handled before the test for screenGrabs, so a text can be snapped where no screen grabs are
    // available.
    if (const auto* content = std::get_if<SnapshotContent>(&target)) return *content;
    if (!sources.screenGrabs) return std::unexpected(AppleScriptError::Error::notFound);
    if (const auto* display = std::get_if<Display>(&target)) return displayContent(*display, *sources.screenGrabs);
    if (const auto* window = std::get_if<Window>(&target))
        return pictureContent(sources.screenGrabs->windowImage(window->windowId));
    // The other three alternatives have returned by now, so std::get cannot throw. A new
    // alternative in Target needs its own branch above this line.
    return titledWindowContent(std::get<TitledWindow>(target), sources);
}

// Includes resolve, so this shortcut is bound to the GUI thread even though take alone is not.
CRVSnapCommand::Taken CRVSnapCommand::snap(const ScriptArguments& arguments, const ScriptSnapSources& sources)
{
    const auto target = resolve(arguments, sources);
    if (!target) return std::unexpected(AppleScriptError::Error::notFound);
    return take(*target, sources);
}

std::expected<std::shared_ptr<CRVDocument>, AppleScriptError> CRVSnapCommand::append(const SnapshotContent& content,
                                                                                      ScriptManager& store)
{
    // Asked first, so that a full store is reported before a document is built.
    if (auto room = store.roomForDocument(); !room) return std::unexpected(room.error());
    auto snapshot = std::make_shared<CRVDocument>();
    // The current count as index places the document after the existing ones: with three in the
    // store it goes in at 3. The content is set only once the insertion has succeeded.
    if (auto inserted = store.insertDocument(snapshot, store.documents().size()); !inserted)
        return std::unexpected(inserted.error());
    // A text or a picture: nothing is copied, so nothing can fail.
    (void)snapshot->realDocument()->setContent(content);
    return snapshot;
}

std::expected<std::shared_ptr<CRVDocument>, AppleScriptError>
CRVSnapCommand::perform(const ScriptArguments& arguments, const ScriptSnapSources& sources, ScriptManager& store)
{
    // The content is obtained before the store is touched, so a failed grab leaves no empty
    // document behind.
    const auto content = snap(arguments, sources);
    if (!content) return std::unexpected(content.error());
    return append(*content, store);
}

} // namespace corvane
