#pragma once

#include <QByteArray>
#include <cmark-gfm.h>
#include <memory>

namespace fenx {

// The chat's markdown as cmark-gfm parses it, with the extensions the chat shows (tables,
// strikethrough, task lists and, where affordable, autolinks), so whatever reads an answer's blocks
// reads them as the chat does.
struct GfmDocument {
    struct ParserDeleter {
        void operator()(cmark_parser* p) const { cmark_parser_free(p); }
    };
    struct NodeDeleter {
        void operator()(cmark_node* n) const { cmark_node_free(n); }
    };
    std::unique_ptr<cmark_parser, ParserDeleter> parser;
    std::unique_ptr<cmark_node, NodeDeleter> root;
};

GfmDocument parseGfm(const QByteArray& utf8);

} // namespace fenx
