#include "ui/settings/KeySettingPanel.h"

#include "remote/Services.h"
#include "ui/kit/PageViews.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/AppContext.h"
#include "remote/AnalyticsNames.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"
#include "ui/settings/ConfigField.h"
#include "ui/settings/ConfigInput.h"
#include "ui/settings/SettingsParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kEyeSize = 20;
constexpr int kErrorPixels = 12;

const QString kConfirmText = QStringLiteral("确认设置");
const QString kCheckingText = QStringLiteral(" API 密钥校验中...");

} // namespace

KeySettingPanel::KeySettingPanel(UserBloc& user, AiChatBloc& chat, bool showTitle, QWidget* parent)
    : QWidget(parent)
    , m_user(user)
    , m_chat(chat)
{
    reportPageViews(this, chat.services().logging, kPageName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showTitle) {
        column->addWidget(panelHeading(QStringLiteral("密钥设置"), this));
        column->addWidget(panelDivider(this));
    }

    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(6);
    m_eye = new QToolButton(trailing);
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(kEyeSize, kEyeSize));
    m_eye->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    connect(m_eye, &QToolButton::clicked, this, &KeySettingPanel::toggleShowKey);
    trailingRow->addWidget(m_eye);
    m_error = new QLabel(QStringLiteral("Key 校验失败，请重试！"), trailing);
    QFont errorFont = m_error->font();
    errorFont.setPixelSize(kErrorPixels);
    m_error->setFont(errorFont);
    theme::colorText(m_error, &theme::Tokens::alert);
    trailingRow->addWidget(m_error);

    m_input = ConfigInput::key(user.state().aiKeyState.value, trailing, !m_showKey, this);
    auto* inputRow = new QVBoxLayout;
    inputRow->setContentsMargins(20, 8, 20, 8);
    inputRow->addWidget(m_input);
    column->addLayout(inputRow);
    column->addStretch(1);

    m_confirm = primaryStadiumButton(kConfirmText, this);
    auto* buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(60, 15, 60, 15);
    buttonRow->addWidget(m_confirm);
    column->addLayout(buttonRow);
    connect(m_confirm, &QPushButton::clicked, this, &KeySettingPanel::confirm);
    // Enter in the one field confirms, as the button does (not while a check runs).
    connect(m_input->field(), &QLineEdit::returnPressed, this, [this] {
        if (m_confirm->isEnabled())
            confirm();
    });

    theme::follow(m_eye, [this] {
        m_eye->setIcon(icon(vekaIcon(m_showKey ? VekaIcon::eyeOpen : VekaIcon::eyeClosed),
                            theme::tokens().textSecondary));
    });
    showKeyState(user.state());
    user.listen(
        this, [this](const UserState& state) { showKeyState(state); },
        [](const UserState& previous, const UserState& next) {
            return previous.aiKeyState.status != next.aiKeyState.status;
        });
    user.listen(
        this, [this](const UserState&) { keyAccepted(); },
        [](const UserState& previous, const UserState& next) {
            return previous.aiKeyState.status != KeyStatus::success &&
                   next.aiKeyState.status == KeyStatus::success;
        });
}

void KeySettingPanel::toggleShowKey()
{
    m_showKey = !m_showKey;
    m_input->field()->setTextHidden(!m_showKey);
    m_eye->setIcon(
        icon(vekaIcon(m_showKey ? VekaIcon::eyeOpen : VekaIcon::eyeClosed), theme::tokens().textSecondary));
}

void KeySettingPanel::confirm()
{
    const QString key = m_input->text();
    if (key.isEmpty()) {
        m_chat.services().notify(Notifier::Kind::Warning, QStringLiteral("API key 不可为空!"));
        return;
    }
    // Not awaited: the panel follows the check through the user state.
    m_user.setKey(key, m_chat.openAi());
}

void KeySettingPanel::showKeyState(const UserState& state)
{
    const bool checking = state.aiKeyState.status == KeyStatus::checking;
    m_confirm->setText(checking ? kCheckingText : kConfirmText);
    m_confirm->setEnabled(!checking);
    m_error->setVisible(state.aiKeyState.status == KeyStatus::error);
}

void KeySettingPanel::keyAccepted()
{
    // A panel kept on a page out of sight stays quiet; the one the user is looking at answers.
    if (!isVisible())
        return;
    m_chat.onsetKeySuccess();
    m_chat.services().notify(Notifier::Kind::Success, QStringLiteral("API 密钥设置成功!"));
    m_chat.services().logging.onEvent(umeng::kSetKey, umeng::kSetKeyPage);
    // Last: the route may take the panel with it.
    if (isPhone(m_chat.services().platform.os))
        emit closeRequested();
}

} // namespace fenx::ui
