#pragma once

#include "AutoCodeFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace localservice::autocode {

// A changed version of an application.
struct Revision {
    QList<CodeFile> files;
    int version = 0;     // the round number now shown on the page
    QStringList changes; // what was changed, in words for the answer's prose
};

// The application changed after the user's feedback, files kept in their order: colour words set the
// theme in the style sheet (红/red, 蓝/blue, 绿/green, 紫/purple, 橙/orange for the accent; 深色/暗色/dark
// and 浅色/亮色/light for the background, the earliest word of each kind winning), the feedback is added
// to the page's list of changes, and the version on the page goes up by one (a page without one counts
// as version 1). Nothing when the files hold no page.
std::optional<Revision> revise(QList<CodeFile> files, const QString& feedback);

} // namespace localservice::autocode
