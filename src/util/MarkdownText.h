#pragma once

#include <QString>

namespace fenx {

// Puts a line break before every run of three backticks, so a fence glued to the end of a sentence
// still opens a code block.
QString fixCodeFences(const QString& markdown);

// Turns pictures into links for the agreement page, which shows no pictures: a markdown picture with an
// address becomes a link around it (".svg" pictures stay, pictures without an address go), an HTML <img>
// with an address becomes a linked markdown picture. On any failure the text comes back unchanged.
QString rewritePictures(const QString& markdown);

} // namespace fenx
