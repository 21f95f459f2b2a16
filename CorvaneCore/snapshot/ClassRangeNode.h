#pragma once

#include <QString>

#include <vector>

namespace corvane {

// One span of the highlighter's HTML answer: its class list and the range of decoded text that
// it covers, in UTF-16 code units of that text. The root has no classes and an empty range.
struct ClassRangeNode {
    QString classes;
    qsizetype location = 0;
    qsizetype length = 0;
    std::vector<ClassRangeNode> children; // the spans directly inside this one, in order
};

} // namespace corvane
