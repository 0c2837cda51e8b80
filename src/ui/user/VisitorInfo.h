#pragma once

#include "ui/kit/TapArea.h"

namespace fenx::ui {

// The user page's header for a visitor: "点击登录" with the private-mode hint; a tap opens sign-in.
class VisitorInfo final : public TapArea {
    Q_OBJECT
public:
    explicit VisitorInfo(QWidget* parent = nullptr);
};

} // namespace fenx::ui
