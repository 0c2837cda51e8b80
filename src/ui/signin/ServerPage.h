#pragma once

#include <QWidget>

namespace fenx {
struct Platform;
}

namespace fenx::ui {

// "用户协议和个人隐私保护": the agreement text of the application's assets, rendered as markdown.
class ServerPage final : public QWidget {
    Q_OBJECT
public:
    explicit ServerPage(const Platform& platform, QWidget* parent = nullptr);

signals:
    void backRequested();
};

} // namespace fenx::ui
