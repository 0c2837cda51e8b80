#pragma once

#include <QPair>
#include <QStack>
#include <algorithm>
#include <gumbo.h>

namespace fenx::test {

// How many levels the parsed tree below root has, walked without recursion (the trees checked may be
// deep).
inline int gumboTreeDepth(const GumboNode* root)
{
    int deepest = 0;
    QStack<QPair<const GumboNode*, int>> pending;
    pending.push({root, 0});
    while (!pending.isEmpty()) {
        const auto [node, depth] = pending.pop();
        deepest = std::max(deepest, depth);
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT)
            children = &node->v.document.children;
        else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            children = &node->v.element.children;
        for (unsigned int i = 0; children && i < children->length; ++i)
            pending.push({static_cast<const GumboNode*>(children->data[i]), depth + 1});
    }
    return deepest;
}

} // namespace fenx::test
