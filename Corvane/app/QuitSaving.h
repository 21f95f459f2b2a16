#pragma once

namespace corvane {

class MainViewController;

// The quit a person asks for from the menu: the documents' changes not on disk yet are written
// first. When some cannot be, the person is told why and chooses between staying (the default,
// and Escape) and quitting without them. True when the program may quit. Main thread only.
bool saveBeforeQuitOrAsk(MainViewController& editor);

} // namespace corvane
