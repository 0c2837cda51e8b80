/*
 * Builds a fixed-height card from a snapshot of the user's figures. The labels are filled once in
 * the constructor and nothing here updates them, so UserPage makes a new card when the user state
 * changes. Taps on the account line leave as accountRequested; the card opens no page itself.
 */
#include "ui/user/UserInfo.h"

#include "account/UserBloc.h"
#include "remote/Services.h"
#include "ui/kit/AuthUserAvatar.h"
#include "ui/kit/TapArea.h"
#include "ui/kit/Theme.h"
#include "ui/user/UserPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {
// A plain colour picks the accent overload of textLabel, so this one stays the same in either
// scheme.
const QColor kPurple(0x8E, 0x44, 0xD8);

// Both columns get stretch 1 and the divider none, so the two balances share the width equally.
QVBoxLayout* balanceColumn(QHBoxLayout* row)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addLayout(column, 1);
    return column;
}
} // namespace

UserInfo::UserInfo(UserBloc& user, const UserPerformance& performance, QWidget* parent)
    : QFrame(parent)
    , m_accountLine(new TapArea(this))
{
    styleCard(this);
    setFixedHeight(170);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    // The layout belongs to the tap area, so avatar, name and arrow react as one target while the
    // balances below stay outside it.
    auto* top = new QHBoxLayout(m_accountLine);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(12);
    top->addWidget(new AuthUserAvatar(user, 56, m_accountLine));
    top->addWidget(textLabel(performance.username, 16, &theme::Tokens::textStrong, true, m_accountLine), 1);
    top->addWidget(nextArrow(m_accountLine));
    connect(m_accountLine, &TapArea::tapped, this, &UserInfo::accountRequested);
    column->addWidget(m_accountLine);

    auto* balances = new QHBoxLayout;
    balances->setSpacing(0);
    QVBoxLayout* daily = balanceColumn(balances);
    daily->addWidget(textLabel(QStringLiteral("免费铎值"), 14, &theme::Tokens::textSecondary, true, this), 0,
                     Qt::AlignHCenter);
    auto* coin = textLabel(QStringLiteral(" ") + QString::number(performance.coin), 18,
                           &theme::Tokens::primaryText, true, this);
    coin->setObjectName(QStringLiteral("coin"));
    daily->addWidget(coin, 0, Qt::AlignHCenter);
    daily->addWidget(
        textLabel(QStringLiteral("每日补足,优先扣除"), 12, &theme::Tokens::textSecondary, false, this), 0,
        Qt::AlignHCenter);

    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 36);
    // The colour is read inside the lambda, not captured, so a later run picks up the scheme then
    // in force.
    theme::followStyleSheet(
        divider, [] { return QStringLiteral("background: %1;").arg(theme::tokens().rule.name()); });
    balances->addWidget(divider, 0, Qt::AlignVCenter);

    QVBoxLayout* permanent = balanceColumn(balances);
    const QString vipName = user.services().texts.randomOneCopywritingMessage(QStringLiteral("kFenxVipCKey"),
                                                                              QStringLiteral("永久铎值"));
    permanent->addWidget(textLabel(vipName, 14, &theme::Tokens::textStrong, true, this), 0, Qt::AlignHCenter);
    auto* coinVip = textLabel(QString::number(performance.coinVip), 18, kPurple, true, this);
    coinVip->setObjectName(QStringLiteral("coinVip"));
    permanent->addWidget(coinVip, 0, Qt::AlignHCenter);
    // Of the 170 height, 28 goes to margins and 10 to the gap, leaving 132 for both rows; the
    // balances take what the account line doesn't use.
    column->addLayout(balances, 1);
}

} // namespace fenx::ui
