#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>

namespace fenx::ui {

// Styles of highlighted code by class name ("keyword", "string", "title.class_", ...), with the
// "root" entry giving the text and background colours of the whole block.
class CodeTheme {
public:
    // The light theme of the detail page's code blocks.
    static const CodeTheme& light();
    // The dark theme, for the dark colour scheme.
    static const CodeTheme& dark();
    // The theme of the colour scheme in use.
    static const CodeTheme& current();

    QTextCharFormat styleOf(const QString& className) const { return styles_.value(className); }
    bool has(const QString& className) const { return styles_.contains(className); }
    QColor rootForeground() const;
    QColor rootBackground() const;

    // The theme class shown for each element name of the highlighting library that is not plain text.
    static const QHash<QString, QString>& elementClasses();

private:
    explicit CodeTheme(QHash<QString, QTextCharFormat> styles)
        : styles_(std::move(styles))
    {}

    QHash<QString, QTextCharFormat> styles_;
};

} // namespace fenx::ui
