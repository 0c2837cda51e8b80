/*
 * Builds the retry button and passes it with the failure text to layOutStateView; with an empty
 * retry a click does nothing.
 */
#include "ui/kit/LoadingError.h"

#include "ui/kit/StateViewParts.h"

#include <QPushButton>

namespace fenx::ui {

LoadingError::LoadingError(std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_retry(new QPushButton(QStringLiteral("点击重试"), this))
{
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layOutStateView(this, m_retry, QStringLiteral("数据加载失败"));
}

} // namespace fenx::ui
