/*
 * Shows a one-line summary of the current sending mode as a coloured label. Changes in the
 * conversation, the user's settings or the theme all lead to refresh(), which recomputes text and
 * colour from the current state. The two computations are static and depend on their arguments,
 * the services and the theme rather than on the label.
 */
#include "ui/chat/UseContextIndicator.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/AppContext.h"
#include "remote/FunctionSwitch.h"
#include "ui/chat/SwitchRow.h"
#include "ui/kit/Theme.h"

#include <algorithm>

namespace fenx::ui {

namespace {

// Compares the user fields that textFor() and colorFor() read, performance among them because
// GPT4's availability depends on it. A field newly used there belongs in this comparison too.
bool switchesDiffer(const UserState& before, const UserState& after)
{
    return before.useContext != after.useContext || before.useNet != after.useNet ||
           before.useApp != after.useApp || before.useGPT4 != after.useGPT4 ||
           before.performance != after.performance;
}

} // namespace

UseContextIndicator::UseContextIndicator(AiChatBloc& chat, UserBloc& user, QWidget* parent)
    : QLabel(parent)
    , m_chat(chat)
    , m_user(user)
{
    QFont small = font();
    small.setPixelSize(13);
    setFont(small);
    m_chat.listen(this, [this](const AiChatState&) { refresh(); });
    connect(&theme::notifier(), &theme::Notifier::changed, this, &UseContextIndicator::refresh);
    m_user.listen(
        this, [this](const UserState&) { refresh(); }, switchesDiffer);
    refresh();
}

QString UseContextIndicator::textFor(const Services& services, const AiChatState& chat, const UserState& user)
{
    QString mode;
    // This mode hides the context setting, but only while its function switch is on; otherwise the
    // text falls back to the context branches.
    if (user.useApp && funcEnable(services, funckeys::kEnableAutoCode, services.user.id(), true, true))
        mode = QStringLiteral("dudo");
    else if (user.useContext) {
        const QList<Message>& messages = chat.messages.messages();
        // System messages are not counted, and the configured size caps the number: with a size of
        // 10, 14 real messages show as 10 and 3 show as 3.
        const auto real = std::count_if(messages.begin(), messages.end(), [](const Message& message) {
            return message.type != kMessageTypeSystem;
        });
        mode = QStringLiteral("上下文(%1条) ✔").arg(qMin<qsizetype>(real, chat.openAiConfig.contextSize));
    } else
        mode = QStringLiteral("上下文 ✘");
    // The user's wish alone is not enough: without availability the label names GPT3.5.
    const QString model =
        user.useGPT4 && gpt4Available(services, user) ? QStringLiteral("GPT4") : QStringLiteral("GPT3.5");
    return mode + QStringLiteral(" | ") + model;
}

QColor UseContextIndicator::colorFor(const UserState& user)
{
    // The first setting that is on decides, so GPT4 outranks web search, and web search outranks
    // context.
    const theme::Tokens& t = theme::tokens();
    if (user.useGPT4)
        return t.textStrong;
    if (user.useNet)
        return t.primaryText;
    if (user.useContext)
        return t.contextOn;
    return t.textSecondary;
}

void UseContextIndicator::refresh()
{
    const UserState& user = m_user.state();
    setText(textFor(m_chat.services(), m_chat.state(), user));
    // The colour goes into the style sheet as a fixed value, which is why a theme change has to
    // run this again.
    setStyleSheet(QStringLiteral("color: %1;").arg(colorFor(user).name()));
}

} // namespace fenx::ui
