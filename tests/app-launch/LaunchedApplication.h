#pragma once

#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/CorvaneApp.h"
#include "tests/support/TemporaryXdgHomes.h"

namespace corvane::testing {

// The test program's application after its launch routine, run once with the main menu loaded
// first, as run() does.
inline CorvaneApp& launchedApplication()
{
    static const bool launched = [] {
        CorvaneApp* application = CorvaneApp::sharedApplication();
        application->loadMainMenu();
        application->appDelegate().applicationDidFinishLaunching();
        return true;
    }();
    (void)launched;
    return *CorvaneApp::sharedApplication();
}

inline bool isLaunched()
{
    return CorvaneApp::sharedApplication()->appDelegate().mainWindowController() != nullptr;
}

} // namespace corvane::testing
