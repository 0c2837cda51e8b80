#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace fenx::ui {

// What a page shows when its data could not be loaded: the button "点击重试", running the caller's
// retry, above "数据加载失败", centred. The failure's own message is not shown.
class LoadingError final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingError(std::function<void()> retry, QWidget* parent = nullptr);

    QPushButton* retryButton() const { return m_retry; }

private:
    QPushButton* m_retry;
};

} // namespace fenx::ui
