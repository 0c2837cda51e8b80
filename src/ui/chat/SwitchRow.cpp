/*
 * Keeps a row of four toggle buttons in step with the user's settings and turns clicks into
 * changes of those settings. A press handler does not touch its button: it toggles a value in
 * UserBloc, whose listener calls refresh(), and that rewrites label, visibility and colours of all
 * four from the current state. A theme change goes through the same refresh(). Some presses show a
 * toast first, and the last switch may hand the decision to its owner through a signal instead of
 * toggling.
 */
#include "ui/chat/SwitchRow.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/AppContext.h"
#include "platform/Notifier.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "texts/SystemMessageTable.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace fenx::ui {

namespace {

QString mark(bool on)
{
    return on ? QStringLiteral(" ✔") : QStringLiteral(" ✘");
}

} // namespace

// Without performance data the answer is no, and the test also guards the dereference behind it.
bool gpt4Available(const Services& services, const UserState& user)
{
    return user.performance && sEnableGPT4(services, user.performance->enableGPT4);
}

// The row keeps references to both blocs, so they must outlive it. The stretch comes before the
// buttons in the layout and pushes them to the right edge, in the order in which addButton() is
// called.
SwitchRow::SwitchRow(AiChatBloc& chat, UserBloc& user, bool phone, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_user(user)
    , m_phone(phone)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(phone ? 5 : 10);
    m_layout->addStretch(1);
    m_context = addButton();
    m_gpt4 = addButton();
    m_net = addButton();
    m_app = addButton();
    connect(m_context, &QPushButton::clicked, this, &SwitchRow::pressContext);
    connect(m_gpt4, &QPushButton::clicked, this, &SwitchRow::pressGpt4);
    connect(m_net, &QPushButton::clicked, this, &SwitchRow::pressNet);
    connect(m_app, &QPushButton::clicked, this, &SwitchRow::pressApp);
    m_user.listen(this, [this](const UserState&) { refresh(); });
    theme::follow(this, [this] { refresh(); });
}

SwitchRow::ChipColors SwitchRow::chipColors(bool on)
{
    const theme::Tokens& t = theme::tokens();
    if (on)
        return {t.primary, t.onPrimary, t.primary};
    return {t.surface, t.chipText, t.border};
}

QPushButton* SwitchRow::addButton()
{
    auto* button = new QPushButton(this);
    button->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the keyboard where it was, so no focus frame stays on the chip.
    button->setFocusPolicy(Qt::TabFocus);
    m_layout->addWidget(button);
    return button;
}

// The mark becomes part of the button's text, so code that looks a button up has to match the
// start of the label, as button() does. The style sheet is built anew each time because the
// colours are written into it as fixed values.
void SwitchRow::showSwitch(QPushButton* button, const QString& name, bool on, bool visible)
{
    button->setText(name + mark(on));
    button->setVisible(visible);
    const ChipColors colors = chipColors(on);
    const QString look = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; ")
                             .arg(colors.fill.name(), colors.text.name(), colors.border.name());
    button->setStyleSheet(look + (m_phone ? QStringLiteral("border-radius: 13px; font-size: 10px;"
                                                           " min-width: 65px; min-height: 27px; }")
                                          : QStringLiteral("border-radius: 14px; font-size: 12px;"
                                                           " padding: 5px 9px; }")));
}

// The settings exclude each other by visibility: with useApp on, the context and web switches
// disappear, while the GPT4 one depends only on its availability. The last switch is also withheld
// from visitors.
void SwitchRow::refresh()
{
    const UserState& user = m_user.state();
    const Services& services = m_chat.services();
    const QString userId = services.user.id();
    showSwitch(m_context, QStringLiteral("上下文"), user.useContext, !user.useApp);
    showSwitch(m_gpt4, QStringLiteral("GPT4"), user.useGPT4, gpt4Available(services, user));
    showSwitch(m_net, QStringLiteral("联网"), user.useNet,
               funcEnable(services, funckeys::kEnableNet, userId, true) && !user.useApp);
    showSwitch(m_app, QStringLiteral("dudo"), user.useApp,
               funcEnable(services, funckeys::kEnableAutoCode, userId, true, true) && !user.isVisitor());
}

QStringList SwitchRow::labels() const
{
    QStringList shown;
    // isHidden() reports only whether the button itself was hidden, so the labels are right even
    // before the row or its window is shown; isVisible() would be false for all of them then.
    for (const QPushButton* button : {m_context, m_gpt4, m_net, m_app})
        if (!button->isHidden())
            shown.append(button->text());
    return shown;
}

QPushButton* SwitchRow::button(const QString& labelPrefix) const
{
    // Hidden buttons are searched too, so a result need not be on screen, and a prefix that fits
    // none gives null.
    for (QPushButton* button : {m_context, m_gpt4, m_net, m_app})
        if (button->text().startsWith(labelPrefix))
            return button;
    return nullptr;
}

void SwitchRow::pressContext()
{
    m_user.toggleUseContext();
}

void SwitchRow::pressGpt4()
{
    // Without a key the press ends in a warning and the setting stays as it was.
    if (m_chat.services().user.gpt4Key().isEmpty()) {
        m_chat.services().notify(Notifier::Kind::Warning,
                                 QStringLiteral("暂时无法启用GPT4, 请重启或等待能力开放!"));
        return;
    }
    // The state is read before the toggle, so off here means the press is turning it on; turning
    // it off shows no hint. The fee is filled in as a multiplier: a fee of 20 reads "20倍".
    if (!m_user.state().useGPT4) {
        const int fee = m_chat.services().remote.current()->gpt4Fee;
        m_chat.services().notify(Notifier::Kind::Success,
                                 m_chat.services().texts.randomOneCopywritingMessage(
                                     QStringLiteral("kUseGPT4HintCKey"),
                                     QStringLiteral("GPT4更聪明，但费用是GPT3.5的%1倍左右，默认关闭上下文，"
                                                    "请谨慎使用！")
                                         .arg(fee)));
    }
    m_user.toggleUseGPT4();
}

void SwitchRow::pressNet()
{
    // As with GPT4, the hint belongs to switching on only and therefore has to be decided before
    // the toggle.
    if (!m_user.state().useNet)
        m_chat.services().notify(Notifier::Kind::Success,
                                 m_chat.services().texts.randomOneCopywritingMessage(
                                     QStringLiteral("kUseNetHintCKey"),
                                     QStringLiteral("联网后, 将无法联系上下文, 请依照自己的需求进行调整！")));
    m_user.toggleUseNet();
}

void SwitchRow::pressApp()
{
    // With real messages in the session nothing is changed here; the receiver of the signal
    // decides what happens next.
    if (!m_chat.state().realMessages().isEmpty()) {
        emit appSwitchNeedsDialog();
        return;
    }
    // Remembered before the toggle, because afterwards the state already holds the new value.
    const bool turningOn = !m_user.state().useApp;
    m_user.toggleUseApp();
    // Cleared after the switch, so the greeting is the one of the new mode.
    m_chat.clear();
    // Turning this mode on switches GPT4 off. It toggles the setting directly rather than through
    // pressGpt4(), so neither the key check nor the toast gets in the way, and the test is needed
    // because a toggle would otherwise turn it on.
    if (turningOn && m_user.state().useGPT4)
        m_user.toggleUseGPT4();
}

} // namespace fenx::ui
