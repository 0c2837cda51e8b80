/*
 * Turns a markdown code element into a highlighted view for the language of its fence.
 */
#include "ui/markdown/CodeElementBuilder.h"

#include "ui/markdown/CodeHighlightView.h"

namespace fenx::ui {

CodeHighlightView* CodeElementBuilder::visitElementAfter(const CodeElement& element, QWidget* parent)
{
    // Nine is the length of "language-": "language-python" gives "python", and an empty attribute
    // gives an empty language.
    const QString language = element.classAttribute.mid(9);
    return new CodeHighlightView(element.textContent, language, parent);
}

} // namespace fenx::ui
