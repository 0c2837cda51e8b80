/*
 * Redraws the button from each count-down state and passes taps to the action.
 */
#include "ui/signin/CountDownButton.h"

#include "account/CountDownBloc.h"

namespace fenx::ui {

CountDownButton::CountDownButton(CountDownBloc& countDown, std::function<void()> action, QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a missing action is skipped.
        if (action)
            action();
    });
    auto show = [this](const CountDownState& state) {
        // Null for a state other than CountingDown, which enables the button; a count of 42 gives
        // "42 秒后重试".
        const auto* counting = std::get_if<CountingDown>(&state);
        setEnabled(!counting);
        setText(counting ? QString::number(counting->count) + QStringLiteral(" 秒后重试")
                         : QStringLiteral("发送验证码"));
    };
    countDown.listen(this, show);
    show(countDown.state());
}

} // namespace fenx::ui
