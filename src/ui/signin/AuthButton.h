#pragma once

#include <QPushButton>
#include <functional>

namespace fenx {
class AuthBloc;
}

namespace fenx::ui {

class ActivitySpinner;

// The main button of a sign-in form: disabled with a spinner in place of its label while the
// authentication is loading; otherwise the label, running the action.
class AuthButton final : public QPushButton {
    Q_OBJECT
public:
    AuthButton(AuthBloc& auth, const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    bool isLoading() const { return !isEnabled(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_label;
    ActivitySpinner* m_spinner;
};

} // namespace fenx::ui
