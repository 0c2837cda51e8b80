#pragma once

#include <QWidget>

namespace fenx::ui {

// "用户协议和个人隐私保护": the agreement text of the application's assets, rendered as markdown.
class ServerPage final : public QWidget {
    Q_OBJECT
public:
    explicit ServerPage(QWidget* parent = nullptr);

signals:
    void backRequested();
};

} // namespace fenx::ui
