#pragma once

#include <QScrollArea>

namespace fenx::ui {

// The message detail page's markdown view: selectable text, code blocks coloured by the language of their
// fence, links that do nothing, all in a vertical scroll view.
class MarkdownShow : public QScrollArea {
    Q_OBJECT
public:
    explicit MarkdownShow(const QString& markdown, QWidget* parent = nullptr);
};

} // namespace fenx::ui
