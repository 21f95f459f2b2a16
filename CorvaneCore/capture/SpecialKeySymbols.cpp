/*
 * Holds the overlay text of the special keys and the test for function key codes. The two work on
 * different values: the map is keyed by SpecialKey, the test takes a virtual key code.
 */
#include "CorvaneCore/capture/SpecialKeySymbols.h"

#include <algorithm>

namespace corvane {
namespace {

std::unordered_map<SpecialKey, std::string> makeSpecialKeySymbols()
{
    std::unordered_map<SpecialKey, std::string> symbols{
        {SpecialKey::upArrow, "\u2191"},        {SpecialKey::downArrow, "\u2193"},
        {SpecialKey::leftArrow, "\u2190"},      {SpecialKey::rightArrow, "\u2192"},
        {SpecialKey::home, "\u2196"},           {SpecialKey::end, "\u2198"},
        {SpecialKey::pageUp, "\u21DE"},         {SpecialKey::pageDown, "\u21DF"},
        {SpecialKey::enter, "\u2324"},          {SpecialKey::backspace, "\u232B"},
        {SpecialKey::tab, "\u21E5"},            {SpecialKey::carriageReturn, "\u23CE"},
        {SpecialKey::backTab, "\u21E4"},        {SpecialKey::deleteKey, "\u2326"},
    };
    // Counts on the enumerators f1 to f35 being consecutive: number 1 gives f1 itself and number
    // 35 gives f1 + 34.
    const int firstFunctionKey = static_cast<int>(SpecialKey::f1);
    for (int number = 1; number <= 35; ++number)
        symbols.emplace(static_cast<SpecialKey>(firstFunctionKey + number - 1), "f" + std::to_string(number));
    // emplace leaves an existing entry alone, so a key that already has a symbol above would keep
    // it if it were also listed here.
    for (SpecialKey key :
         {SpecialKey::insert, SpecialKey::deleteForward, SpecialKey::begin, SpecialKey::printScreen,
          SpecialKey::scrollLock, SpecialKey::pause, SpecialKey::sysReq, SpecialKey::breakKey, SpecialKey::reset,
          SpecialKey::stop, SpecialKey::menu, SpecialKey::user, SpecialKey::system, SpecialKey::print,
          SpecialKey::clearLine, SpecialKey::clearDisplay, SpecialKey::insertLine, SpecialKey::deleteLine,
          SpecialKey::insertCharacter, SpecialKey::deleteCharacter, SpecialKey::prev, SpecialKey::next,
          SpecialKey::select, SpecialKey::execute, SpecialKey::undo, SpecialKey::redo, SpecialKey::find,
          SpecialKey::help, SpecialKey::modeSwitch, SpecialKey::newline, SpecialKey::formFeed,
          SpecialKey::lineSeparator, SpecialKey::paragraphSeparator})
        symbols.emplace(key, std::string());
    return symbols;
}

} // namespace

const std::unordered_map<SpecialKey, std::string>& specialKeySymbols()
{
    // The map lives until the program ends, so callers may keep the reference.
    static const auto symbols = makeSpecialKeySymbols();
    return symbols;
}

bool isFunctionKeyCode(std::uint16_t keyCode)
{
    // The codes follow the key order, not their numeric order, so a binary search would not work.
    // F16 and later have a text in the map but no code in the list; shouldShowHotKey therefore
    // shows them only with a modifier other than shift.
    return std::ranges::find(functionKeyCodes, keyCode) != functionKeyCodes.end();
}

} // namespace corvane
