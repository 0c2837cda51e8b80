#pragma once

#include <QString>

class QWidget;

namespace fenx::ui {

class CodeHighlightView;

// A code element of the markdown tree: its text and its "class" attribute ("language-python" for a
// fence tagged "python", empty when untagged).
struct CodeElement {
    QString textContent;
    QString classAttribute;
};

// Builds the view of each code element of the detail page's markdown.
class CodeElementBuilder {
public:
    // The language is the class attribute without its "language-" prefix.
    static CodeHighlightView* visitElementAfter(const CodeElement& element, QWidget* parent = nullptr);
};

} // namespace fenx::ui
