#pragma once

#include "ui/kit/DragSurface.h"

#include <functional>

class QsciScintilla;

namespace fenx {
class Services;
}

namespace fenx::ui {

// "修改法术": the text of a generated answer in a code-editing field — markdown highlighting in a dark
// theme, line numbers in an 80-wide gutter. However the page is left, its whole text (changed or not)
// is handed to onClose.
class CodeEditor final : public DragSurface {
    Q_OBJECT
public:
    CodeEditor(Services& services, const QString& text, std::function<void(const QString&)> onClose,
               QWidget* parent = nullptr);
    ~CodeEditor() override;

    QsciScintilla* editor() const { return m_editor; }
    QString text() const;

private:
    QsciScintilla* m_editor;
    std::function<void(const QString&)> m_onClose;
};

} // namespace fenx::ui
