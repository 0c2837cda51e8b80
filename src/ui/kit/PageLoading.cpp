#include "ui/kit/PageLoading.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/StateViewParts.h"
#include "ui/kit/Theme.h"

namespace fenx::ui {

namespace {
constexpr int kSpinnerRadius = 10;
}

PageLoading::PageLoading(QWidget* parent)
    : QWidget(parent)
{
    layOutStateView(this, new ActivitySpinner(kSpinnerRadius, &theme::Tokens::textSecondary, this),
                    QStringLiteral("数据加载中，请稍后..."));
}

} // namespace fenx::ui
