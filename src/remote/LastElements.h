#pragma once

#include <QtGlobal>
#include <algorithm>

namespace fenx {

// The last n elements when the list is longer than n, else the list itself; a negative n counts as 0.
template <typename List>
List getLastNElements(const List& list, qsizetype n)
{
    const auto count = static_cast<qsizetype>(list.size());
    n = std::max<qsizetype>(n, 0);
    if (count <= n)
        return list;
    return List(list.begin() + (count - n), list.end());
}

} // namespace fenx
