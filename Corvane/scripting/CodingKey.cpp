/*
 * Builds coding paths and their dotted texts; a key text that itself holds a "." can make two
 * different paths read alike.
 */
#include "Corvane/scripting/CodingKey.h"

#include <utility>

namespace corvane {

QString keyPath(const CodingPath& path)
{
    QString joined;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) joined += u'.';
        joined += path[i].stringValue;
    }
    return joined;
}

CodingPath appending(CodingPath path, CodingKey key)
{
    path.push_back(std::move(key));
    return path;
}

} // namespace corvane
