#pragma once

// The timeline's rows of the built program, driven as a user drives them: a row's context menu
// chosen with the pointer, a segment found through the accessibility tree, its gear's popover, drags
// in small steps, and what the program saved read back from its package. Mixed into a program
// test, so that a test of the rows alone and a test of the whole road share them.
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/app/OverlayHandles.h"
#include "tests/support/SanitizerScaled.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// A stored segment as "<name> <start>+<duration>", in seconds to `decimals` places.
inline std::string segmentText(const QString& name, RationalTime start, RationalTime duration, int decimals = 2)
{
    return QStringLiteral("%1 %2+%3")
        .arg(name, QString::number(start.seconds(), 'f', decimals), QString::number(duration.seconds(), 'f', decimals))
        .toStdString();
}

inline std::vector<std::string> effectTexts(const EffectSettingsList& effects, int decimals = 2)
{
    std::vector<std::string> texts;
    for (const auto& effect : effects)
        if (effect) texts.push_back(segmentText(effect->effectName, effect->startTime, effect->duration, decimals));
    return texts;
}

template <class Program>
class TimelineRowsDriving : public Program {
protected:
    // The rows' scale.
    static constexpr int pointsPerSecond = 80;

    using Program::application;
    using Program::chord;
    using Program::placeOf;
    using Program::tree;
    using Program::user;
    using Program::windows;

    // The place of a row by its header's name, once it lies within the height of the rows' pane
    // and holds its place for a moment: a row just shown stays where it was hidden (below the
    // window) until the next layout pass, which comes late under load.
    std::optional<QRect> rowPlace(const QString& row)
    {
        using namespace std::chrono_literals;
        std::optional<QRect> last;
        for (const QDeadlineTimer deadline(sanitizerScaled(15s).count()); !deadline.hasExpired(); QThread::msleep(150)) {
            const auto pane = placeOf({"Movie Tracks", "filler"});
            const auto place = placeOf({row + " track"});
            if (!pane || !place || place->top() < pane->top() || place->bottom() > pane->bottom()) {
                last.reset();
                continue;
            }
            if (place == last) return place;
            last = place;
        }
        return std::nullopt;
    }
    // The x of a time on the rows.
    int xAt(const QRect& row, double seconds) const { return row.left() + int(std::lround(seconds * pointsPerSecond)); }

    // A right click at a place of the row, then the item `index` (from 1) of its menu. The click
    // waits until no popup holds the pointer. Under heavy load a right click has now and then
    // opened no menu, so a second one is tried before the row counts as giving none.
    ::testing::AssertionResult chooseFromRowMenu(const QRect& row, double seconds, int index)
    {
        using namespace std::chrono_literals;
        std::optional<AccessibleNode> menu;
        for (int attempt = 0; attempt < 2 && !menu; ++attempt) {
            for (const QDeadlineTimer deadline(sanitizerScaled(5s).count()); !user.pointerFree() && !deadline.hasExpired();)
                QThread::msleep(50);
            user.movePointer(xAt(row, seconds), row.center().y());
            user.pressButton(3);
            user.releaseButton(3);
            user.sync();
            menu = shownWindow(popupMenu, attempt == 0 ? 5s : 10s);
        }
        if (!menu) return noMenu();
        return chooseFromMenu(*menu, index);
    }
    // Once a menu shows, its item `index` (from 1, passing over separators and disabled items).
    ::testing::AssertionResult chooseFromOpenedMenu(int index)
    {
        using namespace std::chrono_literals;
        const auto menu = shownWindow(popupMenu, 10s);
        if (!menu) return noMenu();
        return chooseFromMenu(*menu, index);
    }
    // The item `index` of the menu, clicked once the menu has it under the pointer. Keys typed the
    // moment a menu shows can reach the window below before the menu has taken the keyboard.
    ::testing::AssertionResult chooseFromMenu(const AccessibleNode& menu, int index)
    {
        using namespace std::chrono_literals;
        std::vector<AccessibleNode> items;
        for (const AccessibleNode& child : tree->children(menu)) {
            const auto states = tree->states(child);
            if (tree->roleName(child) == "menu item" && states && states->has(AccessibleState::enabled))
                items.push_back(child);
        }
        if (int(items.size()) < index) return ::testing::AssertionFailure() << "the menu has " << items.size() << " items";
        const AccessibleNode& item = items[std::size_t(index - 1)];
        const auto place = tree->extents(item);
        if (!place || place->isEmpty()) return ::testing::AssertionFailure() << "item " << index << " has no place";
        user.movePointer(place->center().x(), place->center().y());
        user.sync();
        if (!tree->waitForState(item, AccessibleState::focused, true, sanitizerScaled(10s)))
            return ::testing::AssertionFailure() << "item " << index << " did not come under the pointer";
        user.pressButton(1);
        user.releaseButton(1);
        user.sync();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult noMenu()
    {
        return ::testing::AssertionFailure() << "no menu opened; the program's windows: " << programWindows()
                                             << (user.pointerFree() ? "" : "; the pointer is held");
    }
    static inline const AccessibleQuery popupMenu{QString(), "popup menu", QString(), true};
    // The segment of this name on the row, once its description is `description` when given.
    std::optional<QRect> segmentPlace(const QString& row, const QString& name, const QString& description = {})
    {
        return segmentPlaceWhen(row, name, [&](const QString& shown) { return description.isEmpty() || shown == description; });
    }
    // The segment of this name on the row, once its description gives this start and duration to
    // within a hundredth of a second each: where the row's scale is not a whole number of points
    // per second, a time clicked on it comes out a few thousandths away.
    std::optional<QRect> segmentPlaceNear(const QString& row, const QString& name, double start, double duration)
    {
        const QRegularExpression times(QStringLiteral("^From (\\S+) s for (\\S+) s$"));
        return segmentPlaceWhen(row, name, [&](const QString& shown) {
            const auto match = times.match(shown);
            return match.hasMatch() && std::abs(match.captured(1).toDouble() - start) <= 0.0101 &&
                   std::abs(match.captured(2).toDouble() - duration) <= 0.0101;
        });
    }
    std::optional<QRect> segmentPlaceWhen(const QString& row, const QString& name,
                                          const std::function<bool(const QString&)>& describedAsWanted)
    {
        using namespace std::chrono_literals;
        for (const QDeadlineTimer deadline(sanitizerScaled(15s).count()); !deadline.hasExpired(); QThread::msleep(100)) {
            const auto node = tree->find(*application, {name, "", row + " track"});
            if (!node || !describedAsWanted(tree->description(*node).value_or(QString()))) continue;
            if (const auto extents = tree->extents(*node); extents && !extents->isEmpty()) return *extents;
        }
        return std::nullopt;
    }
    // Where the row lies and what it shows, as "name (description)" for each of its segments: said
    // when a segment is not found.
    std::string rowContents(const QString& row)
    {
        const auto track = tree->find(*application, {row + " track"});
        if (!track) return "no row " + row.toStdString();
        const auto place = tree->extents(*track);
        std::string contents = place ? QStringLiteral("at %1,%2 %3x%4: ")
                                           .arg(place->x())
                                           .arg(place->y())
                                           .arg(place->width())
                                           .arg(place->height())
                                           .toStdString()
                                     : std::string();
        // The segments lie a level or two below the row.
        std::vector<AccessibleNode> level = tree->children(*track);
        for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
            std::vector<AccessibleNode> next;
            for (const AccessibleNode& node : level) {
                if (const QString name = tree->name(node).value_or(QString()); !name.isEmpty())
                    contents += name.toStdString() + " (" + tree->description(node).value_or("").toStdString() + "); ";
                for (AccessibleNode& child : tree->children(node)) next.push_back(std::move(child));
            }
            level = std::move(next);
        }
        return contents;
    }
    // The program's windows as "role 'name' at x,y wxh, shown" each: said when one did not open.
    std::string programWindows()
    {
        std::string shown;
        for (const AccessibleNode& window : tree->children(*application)) {
            const auto extents = tree->extents(window);
            const auto states = tree->states(window);
            shown += QStringLiteral("%1 '%2' at %3,%4 %5x%6%7; ")
                           .arg(tree->roleName(window).value_or("?"), tree->name(window).value_or(QString()))
                           .arg(extents ? extents->x() : -1)
                           .arg(extents ? extents->y() : -1)
                           .arg(extents ? extents->width() : 0)
                           .arg(extents ? extents->height() : 0)
                           .arg(states && states->has(AccessibleState::showing) ? ", shown" : "")
                           .toStdString();
        }
        return shown;
    }
    std::optional<QString> segmentDescription(const QString& row, const QString& name)
    {
        const auto node = tree->find(*application, {name, "", row + " track"});
        return node ? tree->description(*node) : std::nullopt;
    }
    // Drags with the left button in small steps, as a hand does.
    void drag(QPoint from, QPoint to, int steps = 10) { user.drag(from.x(), from.y(), to.x(), to.y(), steps); }

    // The pointer away from the timeline and the player, while paused: beside the play button,
    // where it shows nothing.
    void restPointer()
    {
        const auto button = placeOf({"Play", "check box"});
        const auto movie = placeOf({"Movie"});
        if (button && movie) user.movePointer(movie->center().x(), button->center().y());
    }

    // The handles of a selected segment's rectangle and path, once at least `count` show in the
    // same places on two screens that have held still: under load the preview may still be taking
    // its first frame or its place.
    std::vector<QPointF> shownHandles(std::size_t count)
    {
        using namespace std::chrono_literals;
        std::vector<QPointF> last;
        for (const QDeadlineTimer deadline(sanitizerScaled(20s).count()); !deadline.hasExpired(); QThread::msleep(150)) {
            const auto place = placeOf({"Movie"});
            if (!place) continue;
            std::vector<QPointF> handles = handleCentres(settledScreen().copy(*place));
            for (QPointF& point : handles) point += place->topLeft();
            if (handles.size() >= count && handles == last) return handles;
            last = std::move(handles);
        }
        return last;
    }

    // The screen once it has held still.
    QImage settledScreen()
    {
        using namespace std::chrono_literals;
        QImage last = windows.screenshot();
        for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !deadline.hasExpired();) {
            QThread::msleep(200);
            QImage now = windows.screenshot();
            if (now == last) break;
            last = std::move(now);
        }
        return last;
    }
    // Where a window of the program (a menu, a popover) that the query names shows, once one does.
    // Found in the accessible tree rather than in what changed on the screen: under load a late
    // frame of the movie changes the screen too. Only the program's windows are looked at: walking
    // the whole tree takes seconds under load.
    std::optional<QRect> shownPlace(const AccessibleQuery& query, std::chrono::milliseconds timeout)
    {
        const auto window = shownWindow(query, timeout);
        if (!window) return std::nullopt;
        const auto extents = tree->extents(*window);
        return extents ? std::optional(*extents) : std::nullopt;
    }
    std::optional<AccessibleNode> shownWindow(const AccessibleQuery& query, std::chrono::milliseconds timeout)
    {
        for (const QDeadlineTimer deadline(sanitizerScaled(timeout).count());; QThread::msleep(100)) {
            for (const AccessibleNode& window : tree->children(*application)) {
                if (!query.anyName && tree->name(window) != query.name) continue;
                if (!query.roleName.isEmpty() && tree->roleName(window) != query.roleName) continue;
                const auto windowStates = tree->states(window);
                if (!windowStates || !windowStates->has(AccessibleState::showing)) continue;
                if (const auto extents = tree->extents(window); extents && !extents->isEmpty()) return window;
            }
            if (deadline.hasExpired()) return std::nullopt;
        }
    }
    // Whether no node of the query shows, once none does.
    bool noneShown(const AccessibleQuery& query, std::chrono::milliseconds timeout)
    {
        using namespace std::chrono_literals;
        for (const QDeadlineTimer deadline(sanitizerScaled(timeout).count());; QThread::msleep(100)) {
            if (!shownPlace(query, 0ms)) return true;
            if (deadline.hasExpired()) return false;
        }
    }

    // Whether the player comes to show a picture: under load its first frame may come seconds
    // after its window, and a screen compared before and after an action must already hold it.
    bool pictureShown()
    {
        using namespace std::chrono_literals;
        for (const QDeadlineTimer deadline(sanitizerScaled(30s).count()); !deadline.hasExpired(); QThread::msleep(200)) {
            const auto place = placeOf({"Movie"});
            if (!place) continue;
            const QImage movie = windows.screenshot().copy(*place);
            const QRect middle(movie.width() / 4, movie.height() / 4, movie.width() / 2, movie.height() / 2);
            for (int y = middle.top(); y <= middle.bottom(); y += 8)
                for (int x = middle.left(); x <= middle.right(); x += 8)
                    if (qGray(movie.pixel(x, y)) > 0x40) return true;
        }
        return false;
    }

    // The popover that the gear of a segment opens: where it shows.
    std::optional<QRect> gearOpensPopover(const QString& segment)
    {
        const auto gear = placeOf({"Segment settings", "push button", segment});
        if (!gear) return std::nullopt;
        restPointer();
        user.click(gear->center().x(), gear->center().y());
        restPointer();
        using namespace std::chrono_literals;
        return shownPlace({"Segment settings", "frame"}, 10s);
    }

    // What `read` finds in the saved package of the movie once `accepted` takes it, else the last
    // one read.
    template <class Value>
    std::optional<Value> savedWhen(const std::function<Value(SettingsObject&)>& read,
                                   const std::function<bool(const Value&)>& accepted)
    {
        using namespace std::chrono_literals;
        std::optional<Value> stored;
        for (const QDeadlineTimer deadline(sanitizerScaled(20s).count()); !deadline.hasExpired(); QThread::msleep(200)) {
            this->forEachSavedDocument([&](CorvaneDocument& document) {
                if (document.contentData().contentType != ContentType::video) return;
                SettingsObject look;
                look.update(document.snapshotSettings());
                stored = read(look);
            });
            if (stored && accepted(*stored)) break;
        }
        return stored;
    }
    // What `read` finds in the saved package once it is `expected`, else the last one read.
    template <class Value>
    std::optional<Value> savedUntil(const std::function<Value(SettingsObject&)>& read, const Value& expected)
    {
        return savedWhen<Value>(read, [&](const Value& value) { return value == expected; });
    }
    // The movie's effects, or the camera's, in the package once they are `expected`, else the last
    // ones read; times to `decimals` places.
    std::vector<std::string> savedMovieEffects(const std::vector<std::string>& expected, int decimals = 2)
    {
        return savedUntil<std::vector<std::string>>(
                   [decimals](SettingsObject& look) { return effectTexts(look.movieEffects(), decimals); }, expected)
            .value_or(std::vector<std::string>{"(no package)"});
    }
    std::vector<std::string> savedCameraEffects(const std::vector<std::string>& expected, int decimals = 2)
    {
        return savedUntil<std::vector<std::string>>(
                   [decimals](SettingsObject& look) { return effectTexts(look.videoCommentEffetcs(), decimals); },
                   expected)
            .value_or(std::vector<std::string>{"(no package)"});
    }
};

} // namespace corvane::testing
