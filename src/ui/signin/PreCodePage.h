#pragma once

#include "ui/signin/SignInHolders.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace fenx::ui {

class ActivitySpinner;

// The invitation code before registering: pre-filled with the remote record's code; "下一步" checks it
// with the backend and then asks for the registration page (which has its own invitation field).
class PreCodePage final : public QWidget {
    Q_OBJECT
public:
    explicit PreCodePage(SignInHolders holders, QWidget* parent = nullptr);

    QLineEdit* code() const { return m_code; }
    bool isBusy() const { return m_busy; }

    // "下一步".
    QCoro::Task<> next();

signals:
    void backRequested();
    void registerRequested();
    void signInRequested();

private:
    void setBusy(bool busy);

    SignInHolders m_holders;
    QLineEdit* m_code;
    QPushButton* m_next;
    ActivitySpinner* m_spinner;
    bool m_busy = false;
};

} // namespace fenx::ui
