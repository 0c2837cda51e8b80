#pragma once

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QToolButton;

namespace fenx {
class UserBloc;
}

namespace fenx::ui {

class ActivitySpinner;

// The coin refresh button: reloads the signed-in user's balances, at most once in five seconds.
class ThrottledIconButton final : public QWidget {
    Q_OBJECT
public:
    explicit ThrottledIconButton(UserBloc& user, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    bool isLoading() const;

public slots:
    void press();

private:
    QCoro::Task<> reload();

    UserBloc& m_user;
    QToolButton* m_button;
    ActivitySpinner* m_spinner;
    std::optional<qint64> m_acceptedAtMs; // the last press that reloaded
};

} // namespace fenx::ui
