#pragma once

#include <QWidget>

namespace fenx::ui {

// What a page shows while its data is on the way: a small spinner above "数据加载中，请稍后...", centred.
class PageLoading final : public QWidget {
    Q_OBJECT
public:
    explicit PageLoading(QWidget* parent = nullptr);
};

} // namespace fenx::ui
