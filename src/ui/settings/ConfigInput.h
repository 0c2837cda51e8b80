#pragma once

#include <QWidget>

class QLabel;

namespace fenx::ui {

class ConfigField;

// A labelled input row of the settings panels: a label, a 40-high filled field and a grey explanation
// below it. The numeric variant edits one chat parameter, the text variant a line of text (the
// nickname); the key variant edits the private key and carries the key panel's trailing controls beside
// its label.
class ConfigInput final : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { Numeric, Text };

    // The numeric or text variant; an empty label or explanation is left out.
    ConfigInput(const QString& text, Keyboard keyboard, const QString& label, const QString& hint,
                const QString& explanation, int radius, QWidget* parent = nullptr);

    // The key variant; trailing (taken over) follows the label, and the text is masked while hidden.
    static ConfigInput* key(const QString& text, QWidget* trailing, bool hidden, QWidget* parent = nullptr);

    ConfigField* field() const { return m_field; }
    QString text() const;
    // The label and the explanation, or none.
    QLabel* label() const { return m_label; }
    QLabel* explanation() const { return m_explanation; }

private:
    explicit ConfigInput(QWidget* parent);

    ConfigField* m_field = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_explanation = nullptr;
};

} // namespace fenx::ui
