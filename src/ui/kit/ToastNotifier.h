#pragma once

#include "platform/Notifier.h"

namespace fenx::ui {

// Shows the logic's notices as toasts.
class ToastNotifier final : public Notifier {
public:
    void notify(Kind kind, const QString& text, double seconds) override;
};

} // namespace fenx::ui
