#pragma once

#include <QFrame>

namespace fenx::ui {

// The user agreement's markdown view: a white box with a scrolling, non-selectable markdown body whose
// pictures are turned into links and whose code blocks are coloured by Highlighter.
class MarkdownWidget : public QFrame {
    Q_OBJECT
public:
    explicit MarkdownWidget(const QString& markdown, QWidget* parent = nullptr);
};

} // namespace fenx::ui
