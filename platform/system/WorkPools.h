#pragma once

#include <chrono>

class QThreadPool;

namespace corvane {

// The program's own thread pools. Qt's global pool is left to Qt: its raster paint engine runs
// part of each window's painting there and waits for it, so work of ours queued on it would hold
// the window's painting up for as long as that work takes.
//
// - renderPool(): short renders and reads that a view waits to show (previews, thumbnails,
//   listings of documents and presets).
// - longWorkPool(): work that may take seconds or minutes (exports, script work, copies of
//   large files), kept apart so that it never queues ahead of a preview.
//
// Both are sized to the processors the process may use and live until the process ends, so that
// quitting never waits in their destructors: whoever quits decides how long to wait, through
// waitForWorkPools().
QThreadPool& renderPool();
QThreadPool& longWorkPool();

// Waits until both pools are idle, or until the time is up. True when they are idle.
bool waitForWorkPools(std::chrono::milliseconds timeout);

// For a program that is ending: the renders not started yet are dropped and those running are not
// waited for, as nobody is left to show what they make; long work, which may be writing a file,
// is waited for at most `longWorkWait`. True when both pools are idle by then.
bool leaveWorkPools(std::chrono::milliseconds longWorkWait);

} // namespace corvane
