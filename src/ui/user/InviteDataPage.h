#pragma once

#include "remote/InviteModel.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace fenx {
class Services;
}

namespace fenx::ui {

// The reward text split around the number it states: the parts before and after it. None unless the
// text holds the number's decimal text exactly once.
struct RewardTextParts {
    QString before;
    QString after;
};
std::optional<RewardTextParts> splitRewardText(const QString& descript, qint64 fenxCoinVipAdd);

// The text "复制给好友" copies: copyDescript with its first "xxxxx" replaced by the user's code.
QString invitationText(const InviteModel& model);

// The loaded invitation page: the reward text, the user's code with "复制给好友", and the invited users.
class InviteDataPage final : public QWidget {
    Q_OBJECT
public:
    InviteDataPage(InviteModel model, Services& services, QWidget* parent = nullptr);

    QLabel* rewardText() const { return m_reward; }
    QLabel* code() const { return m_code; }
    QPushButton* copyButton() const { return m_copy; }
    // "暂无邀请成功记录", or none when someone was invited.
    QLabel* emptyRecord() const { return m_empty; }
    // One (date, phone) pair of labels per invited user shown so far, in order (rows are made as the
    // list is scrolled towards its end).
    QList<std::pair<QLabel*, QLabel*>> recordRows() const { return m_rows; }

private:
    QWidget* rewardCard();
    QWidget* codeCard();
    QWidget* recordCard();
    void copy();

    InviteModel m_model;
    Services& m_services;
    QLabel* m_reward = nullptr;
    QLabel* m_code = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_empty = nullptr;
    QList<std::pair<QLabel*, QLabel*>> m_rows;
};

} // namespace fenx::ui
