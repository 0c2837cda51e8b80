#pragma once

#include "chat/Tuple2.h"

#include <QList>

namespace fenx::AutoCodeSteps {

// The files cut out of one answer, and whether they are its Python program.
struct ChatFiles {
    QList<Tuple2> files;
    bool isPython = false;
    // An HTML block, or all of them together, is beyond the bounds of HtmlBounds.h; the answer then
    // gives no files.
    bool pageRefused = false;
};

ChatFiles cutChatIntoFiles(const QString& answer);

} // namespace fenx::AutoCodeSteps
