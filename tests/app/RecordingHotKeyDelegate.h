/*
 * Turns a hot-key field's delegate callbacks into short words in one shared list, so a test can
 * compare a whole sequence at once.
 */
#pragma once

#include "Corvane/controls/WFHotKeyField.h"

#include <string>
#include <vector>

namespace corvane::testing {

// Records the hot-key field's calls by name, in order.
struct RecordingHotKeyDelegate : WFHotKeyFieldDelegate {
    // Never emptied here, and the calling field is not noted: one delegate serving two fields
    // mixes their calls.
    std::vector<std::string> calls;
    void hotKeyFieldDidBeginRecording(WFHotKeyField&) override { calls.push_back("begin"); }
    void hotKeyFieldDidEndRecording(WFHotKeyField&) override { calls.push_back("end"); }
    void hotKeyFieldDidCancelRecording(WFHotKeyField&) override { calls.push_back("cancel"); }
    void hotKeyFieldDidReset(WFHotKeyField&) override { calls.push_back("reset"); }
};

} // namespace corvane::testing
