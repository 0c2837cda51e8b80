#pragma once

#include "ui/markdown/CodeTheme.h"
#include "ui/markdown/StyledText.h"

#include <QFrame>

class QLabel;
class QScrollArea;

namespace fenx::ui {

// One code block of the detail page: coloured by the language of its fence in the code theme of the
// scheme in use (and again at each change of scheme), or in the theme given, in a monospace font, on the
// theme's background with rounded corners, scrolling sideways when too wide.
class CodeHighlightView : public QFrame {
    Q_OBJECT
public:
    CodeHighlightView(const QString& source, const QString& language, QWidget* parent = nullptr,
                      const CodeTheme* theme = nullptr);

    // The source as shown (tabs widened to 8 spaces).
    const QString& source() const { return source_; }
    const QString& language() const { return language_; }
    const StyledText& runs() const { return runs_; }
    QLabel* label() const { return label_; }
    QColor rootForeground() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme(const CodeTheme& theme);

private:
    QString source_;
    QString language_;
    StyledText runs_;
    QColor background_;
    QLabel* label_ = nullptr;
};

} // namespace fenx::ui
