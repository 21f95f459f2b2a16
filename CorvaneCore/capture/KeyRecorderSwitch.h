#pragma once

#include <memory>

namespace corvane {

class KeyDownEventsRecorder;
class SerialQueue;

// Turns a key recorder on and off on a queue of its own. Making a key tap can wait seconds for
// the X server, and the stream must never hold its sample queue or its lock for that: frames,
// stops and crop changes would wait behind it. Requests only record what is wanted and return;
// the queue then brings the tap to the last wanted state, so a start that runs after a stop
// leaves the tap off, and a stop asked during a slow start removes the tap once it is made.
class KeyRecorderSwitch {
public:
    explicit KeyRecorderSwitch(KeyDownEventsRecorder* recorder);
    // Turns the recorder off and waits for the queue, which uses the recorder.
    ~KeyRecorderSwitch();
    KeyRecorderSwitch(const KeyRecorderSwitch&) = delete;
    KeyRecorderSwitch& operator=(const KeyRecorderSwitch&) = delete;

    void turnOn();
    void turnOff();
    // Whether the recorder was last asked to be on (its tap may still be on its way).
    bool isWanted() const;

private:
    struct State;
    void request(bool on);

    std::shared_ptr<State> state_;
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace corvane
