#pragma once

// Recordings left in the temporary folder by a run of the program that ended during them (a
// crash, kill -9, a SIGTERM that could not wait for the files) or that could not hand them over
// (a documents folder that could not take them). The files are written in fragments and play as
// far as they were written, so they are taken up at the next start.

#include "CorvaneCore/capture/TakeFolder.h"

#include <filesystem>
#include <vector>

namespace corvane {

struct LeftoverTake {
    std::filesystem::path folder;
    TakeFiles files; // only files that hold something; a main video that plays
};

// Goes through our temporary folders in `base` whose process has ended. Those holding a take
// with something recorded are given back, in name order; every other one (an empty take, an
// export that was killed) is removed with what it holds.
std::vector<LeftoverTake> collectLeftoverTakes(const std::filesystem::path& base);

// Removes a take's folder once a document holds its files; only a folder of ours with a take's
// manifest in it is removed. False when something stays.
bool removeTakeFolder(const std::filesystem::path& folder);

// Keeps a take that can become no document (comments without their movie) where it is, named so
// that no later start takes it up again; the folder's path then.
std::filesystem::path keepTakeFolder(const std::filesystem::path& folder);

} // namespace corvane
