/*
 * Collects a key, an optional server address and an optional model name, and hands them together
 * to the user state holder for checking. confirm() validates what can be judged locally and starts
 * the check; the outcome comes back only through the user state. One listener mirrors each change
 * of key status in the controls, and a second reacts to the step into success with a notice, an
 * analytics event and, on phones, a close request. The panel keeps no copy of the check's
 * progress, only whether the key is readable.
 */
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
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kEyeSize = 20;
constexpr int kErrorPixels = 12;
constexpr int kFieldRadius = 12;
constexpr int kRowGap = 8;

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

    // Created without a parent; ConfigInput::key takes it into its label row together with the eye
    // button and the error note.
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

    const UserState& current = user.state();
    auto* rows = new QWidget;
    // m_showKey starts false, so a stored key is masked when the panel opens.
    m_input = ConfigInput::key(current.aiKeyState.value, trailing, !m_showKey, rows);
    m_baseUrl = new ConfigInput(current.privateEndpoint.baseUrl, ConfigInput::Keyboard::Text,
                                QStringLiteral("接口地址（可选）"),
                                QStringLiteral("https://… 或 http://127.0.0.1:端口，留空使用芬铎服务"),
                                QString(), kFieldRadius, rows);
    m_baseUrlError = new QLabel(rows);
    // Plain text keeps the label from guessing at rich text, so a refusal is shown literally even
    // if it contains markup.
    m_baseUrlError->setTextFormat(Qt::PlainText);
    m_baseUrlError->setWordWrap(true);
    QFont baseUrlErrorFont = m_baseUrlError->font();
    baseUrlErrorFont.setPixelSize(kErrorPixels);
    m_baseUrlError->setFont(baseUrlErrorFont);
    m_baseUrlError->hide();
    theme::follow(m_baseUrlError, [label = m_baseUrlError] {
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(theme::tokens().error.name()));
    });
    // What was refused is no longer there once the address changes.
    connect(m_baseUrl->field(), &QLineEdit::textEdited, m_baseUrlError, &QLabel::hide);
    m_model = new ConfigInput(current.privateEndpoint.model, ConfigInput::Keyboard::Text,
                              QStringLiteral("模型名称（可选）"), QStringLiteral("留空使用默认模型"),
                              QString(), kFieldRadius, rows);
    auto* inputRow = new QVBoxLayout(rows);
    inputRow->setContentsMargins(20, 8, 20, 8);
    inputRow->setSpacing(kRowGap);
    inputRow->addWidget(m_input);
    auto* baseUrlRow = new QVBoxLayout;
    baseUrlRow->setSpacing(4);
    baseUrlRow->addWidget(m_baseUrl);
    baseUrlRow->addWidget(m_baseUrlError);
    inputRow->addLayout(baseUrlRow);
    inputRow->addWidget(m_model);
    // Keeps the rows together at the top when the card is higher than they need.
    inputRow->addStretch(1);
    // The rows scroll where the sheet or card is too low for them (a refusal adds a line).
    column->addWidget(scrollingRows(rows, this), 1);

    m_confirm = primaryStadiumButton(kConfirmText, this);
    auto* buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(60, 15, 60, 15);
    buttonRow->addWidget(m_confirm);
    column->addLayout(buttonRow);
    connect(m_confirm, &QPushButton::clicked, this, &KeySettingPanel::confirm);
    // Tab walks from the key through the address and the model to the button, in the order they
    // appear on screen.
    setTabOrder(m_input->field(), m_baseUrl->field());
    setTabOrder(m_baseUrl->field(), m_model->field());
    setTabOrder(m_model->field(), m_confirm);
    // Enter in any of the fields confirms, as the button does (not while a check runs).
    for (ConfigInput* input : {m_input, m_baseUrl, m_model})
        connect(input->field(), &QLineEdit::returnPressed, this, [this] {
            if (m_confirm->isEnabled())
                confirm();
        });

    // The colour is part of the icon, so the icon has to be made anew for a new theme.
    // toggleShowKey does the same when the eye changes, and both must pick the same picture for a
    // given m_showKey.
    theme::follow(m_eye, [this] {
        m_eye->setIcon(icon(vekaIcon(m_showKey ? VekaIcon::eyeOpen : VekaIcon::eyeClosed),
                            theme::tokens().textSecondary));
    });
    // The listeners below compare a previous state with the next one, so the state found at
    // construction is shown here. A key that already works fills the fields this way without being
    // announced as new.
    showKeyState(user.state());
    user.listen(
        this, [this](const UserState& state) { showKeyState(state); },
        [](const UserState& previous, const UserState& next) {
            // Only the status counts. A state change that leaves it alone does not reach the
            // fields, so it cannot overwrite an address or model being typed.
            return previous.aiKeyState.status != next.aiKeyState.status;
        });
    user.listen(
        this, [this](const UserState&) { keyAccepted(); },
        [](const UserState& previous, const UserState& next) {
            // Going from checking to success passes; going from success to success does not, so
            // one accepted key is answered once. Trying another key leaves success for checking
            // first and is answered again.
            return previous.aiKeyState.status != KeyStatus::success &&
                   next.aiKeyState.status == KeyStatus::success;
        });
}

void KeySettingPanel::toggleShowKey()
{
    // Only the display changes: the field keeps its text, and the user state is not touched.
    m_showKey = !m_showKey;
    m_input->field()->setTextHidden(!m_showKey);
    m_eye->setIcon(
        icon(vekaIcon(m_showKey ? VekaIcon::eyeOpen : VekaIcon::eyeClosed), theme::tokens().textSecondary));
}

// Nothing is sent unless the key is non-empty and the address is accepted. The key goes on exactly
// as typed, while the model name loses surrounding spaces.
void KeySettingPanel::confirm()
{
    const QString key = m_input->text();
    if (key.isEmpty()) {
        m_chat.services().notify(Notifier::Kind::Warning, QStringLiteral("API key 不可为空!"));
        return;
    }
    const BaseUrlReading baseUrl = readBaseUrl(m_baseUrl->text());
    // Text and visibility are set for both results, so an accepted address also clears the refusal
    // left by an earlier attempt.
    m_baseUrlError->setText(baseUrl.refusal);
    m_baseUrlError->setVisible(!baseUrl.accepted());
    if (!baseUrl.accepted())
        return;
    // Not awaited: the panel follows the check through the user state.
    m_user.setKey(key, m_chat.openAi(), PrivateEndpoint{baseUrl.baseUrl, m_model->text().trimmed()});
}

// Derives the controls from the status alone: checking disables the button and changes its text,
// error enables it again and shows the note beside the key label, and success hides that note and
// rewrites the address and model. The key field is left as it is in every case.
void KeySettingPanel::showKeyState(const UserState& state)
{
    const bool checking = state.aiKeyState.status == KeyStatus::checking;
    m_confirm->setText(checking ? kCheckingText : kConfirmText);
    m_confirm->setEnabled(!checking);
    m_error->setVisible(state.aiKeyState.status == KeyStatus::error);
    // The endpoint as it is used, with its "/v1" dropped.
    if (state.aiKeyState.status == KeyStatus::success) {
        // setText does not emit textEdited, so filling the address here does not set off the
        // connection that hides a refusal; that one answers to typing.
        m_baseUrl->field()->setText(state.privateEndpoint.baseUrl);
        m_model->field()->setText(state.privateEndpoint.model);
    }
}

// Several panels can listen to the same user state, such as the one on the desktop page and the
// one in the popup. The visibility test keeps a hidden one from repeating the notice and the
// event.
void KeySettingPanel::keyAccepted()
{
    // A panel kept on a page out of sight stays quiet; the one the user is looking at answers.
    if (!isVisible())
        return;
    m_chat.onsetKeySuccess();
    m_chat.services().notify(Notifier::Kind::Success, QStringLiteral("API 密钥设置成功!"));
    // The event carries two fixed names and nothing the user entered.
    m_chat.services().logging.onEvent(umeng::kSetKey, umeng::kSetKeyPage);
    // Last: the route may take the panel with it.
    if (isPhone(m_chat.services().platform.os))
        emit closeRequested();
}

} // namespace fenx::ui
