#pragma once

#include "AutoCodeFiles.h"

#include <QList>
#include <QString>

namespace localservice::autocode {

// A generated application: what it is, in words for the answer's prose, and its three files
// "index.html", "style.css" and "script.js", in that order. The page links the other two by name and
// needs nothing from the network.
struct WebApp {
    QString description;
    QList<CodeFile> files;
};

// The application for a requirement: a calculator, a to-do list or a clock when the requirement asks
// for one, otherwise a page titled with the requirement that holds a small click counter.
WebApp appFor(const QString& requirement);

// The text made safe to stand in a page: markup characters escaped, and backticks too, so that user
// text can never close the fenced block the page is written in.
QString pageText(const QString& text);

// The id of the element that shows an application's version: "v" followed by the round number.
inline constexpr char kVersionId[] = "app-version";

// The page footer that shows the version.
QString versionFooter(int version);

} // namespace localservice::autocode
