#pragma once

#include "ui/markdown/StyledText.h"

namespace fenx::ui {

// The code colouring of the agreement page's markdown view.
class Highlighter {
public:
    // Turns the "&lt;" and "&gt;" the markdown renderer left in code back into "<" and ">", then colours
    // the code in the default dark-background style.
    static StyledText format(const QString& source);
};

} // namespace fenx::ui
