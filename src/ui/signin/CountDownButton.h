#pragma once

#include <QPushButton>
#include <functional>

namespace fenx {
class CountDownBloc;
}

namespace fenx::ui {

// The code button of the registration and reset forms: "发送验证码" while a code may be requested, the
// seconds left followed by " 秒后重试" (disabled) while the count-down runs.
class CountDownButton final : public QPushButton {
    Q_OBJECT
public:
    CountDownButton(CountDownBloc& countDown, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace fenx::ui
