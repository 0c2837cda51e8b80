/*
 * Builds the header card shown while nobody is signed in: an invitation to sign in above a note on
 * the key. The whole card is the tap area, and UserPage connects its tap to the sign-in page.
 */
#include "ui/user/VisitorInfo.h"

#include "ui/kit/Theme.h"
#include "ui/user/UserPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {

VisitorInfo::VisitorInfo(QWidget* parent)
    : TapArea(parent)
{
    styleCard(this);
    setFixedHeight(85);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 14, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    // Stretch 1 on the text pushes the arrow to the right edge.
    top->addWidget(textLabel(QStringLiteral("点击登录"), 16, &theme::Tokens::textSecondary, true, this), 1);
    top->addWidget(nextArrow(this));
    column->addLayout(top);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(8);
    hint->addWidget(textLabel(QStringLiteral("私有模式"), 14, &theme::Tokens::warning, true, this));
    hint->addWidget(
        textLabel(QStringLiteral("对话时您需要提供密钥"), 12, &theme::Tokens::textSecondary, false, this), 1);
    column->addLayout(hint);
}

} // namespace fenx::ui
