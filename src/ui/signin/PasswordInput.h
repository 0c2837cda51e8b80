#pragma once

#include <QLineEdit>

class QAction;

namespace fenx::ui {

// A password field: hidden at start; the eye at its end shows or hides what was typed.
class PasswordInput final : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordInput(const QString& hint, QWidget* parent = nullptr);

    bool isObscured() const { return echoMode() == QLineEdit::Password; }
    QAction* eye() const { return m_eye; }

private:
    void showObscured(bool obscured);

    QAction* m_eye;
};

} // namespace fenx::ui
