#pragma once

#include <string>
#include <vector>

namespace corvane {

// The options of `corv snap` as its command line gives them, before anything is read.
struct SnapshotOptions {
    std::string output = "./snapshot.png";
    std::vector<std::string> attributes;
    std::string settings;
    std::string language;
    std::vector<std::string> theme;
    bool fromPasteboard = false;
    bool toPasteboard = false;
    bool toStandardOutput = false;
    bool overwrite = false;
    std::string content;
};

} // namespace corvane
