#pragma once

#include <QString>
#include <QStringList>

namespace fenx {

// One fenced code block found in a generated answer.
struct CodeData {
    QString type;                     // the block's language tag in lower case; empty when there is none
    QString fileName;                 // taken from the text before the block, cleaned
    QString code;                     // the text inside the block
    QString preLine;                  // the text between the previous block and this block's opening fence
    QString preAll;                   // the answer's text before this block, when the parser keeps it
    QStringList linkCodePathNameList; // HTML blocks: the local stylesheets and scripts they reference
    bool isEnter = false;             // the block is the application's entry file
    bool fileNameOk = false;          // the file name fits the language

    bool operator==(const CodeData&) const = default;
};

} // namespace fenx
