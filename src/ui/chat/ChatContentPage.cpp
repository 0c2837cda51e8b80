#include "ui/chat/ChatContentPage.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "autocode/AutoCodeTexts.h"
#include "conversation/AiChatBloc.h"
#include "conversation/AutoCodeFlows.h"
#include "conversation/ChatLogic.h"
#include "platform/AppContext.h"
#include "platform/Notifier.h"
#include "remote/AnalyticsNames.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LoggingUploader.h"
#include "texts/SystemMessageTable.h"
#include "ui/autocode/AutoCodeExamplePage.h"
#include "ui/autocode/CodeEditor.h"
#include "ui/chat/ListHostWiring.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/MessageMenu.h"
#include "ui/kit/AuthUserAvatar.h"
#include "ui/kit/Routes.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace fenx::ui {

ChatContentPage::ChatContentPage(Holders holders, bool phone, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_list(new MessageListView(MessageListView::Options{.live = true, .phone = phone}, this))
    , m_showState(new FrameThrottle([this] { showState(); }, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    showAvatar();
    m_holders.user.listen(
        this, [this](const UserState&) { showAvatar(); },
        [](const UserState& before, const UserState& after) {
            return before.performance != after.performance;
        });

    connect(m_list, &MessageListView::actionTriggered, this, &ChatContentPage::onAction);
    connect(m_list, &MessageListView::contextMenuRequested, this, &ChatContentPage::showMenu);
    connect(m_list, &MessageListView::detailRequested, this, [this](const Message& message) {
        openMessageDetail(services(), this, message, umeng::kChatPageOnline);
    });
    connect(m_list, &MessageListView::selectToggled, this,
            [this](const Message& message) { m_holders.chat.select(message); });
    connect(m_list, &MessageListView::typeDone, this, [this] { m_holders.chat.typeDone(); });
    connectListToHost(services(), m_holders.display, m_list);

    m_holders.chat.listen(this, [this](const AiChatState&) { m_showState->request(); });
    showState();
}

void ChatContentPage::showAvatar()
{
    // The image may arrive after the page is gone, hence the QPointer.
    QPointer<ChatContentPage> self(this);
    loadUserAvatar(&services().network, m_holders.user.state(), 84).then([self](const QImage& image) {
        if (self)
            self->m_list->setUserAvatar(QPixmap::fromImage(image));
    });
}

void ChatContentPage::tryToScrollBottom()
{
    QPointer<ChatContentPage> self(this);
    // selectMode is read when the timer fires, not when the call is made, so a selection begun
    // within the 50 milliseconds keeps the list where it is.
    QTimer::singleShot(50, this, [self] {
        if (self && !self->m_holders.chat.state().selectMode)
            self->m_list->scrollToBottom();
    });
}

void ChatContentPage::showState()
{
    const AiChatState& state = m_holders.chat.state();
    const QList<Message>& messages = state.messages.messages();
    // The texts around the last finished answer are chosen once for it.
    if (!messages.isEmpty()) {
        const Message& last = messages.last();
        // The key joins the answer's id with its status, and texts are drawn only when it differs
        // from the remembered one. Without it each refresh after the answer's success would put
        // new random texts around it. The key is remembered even if no text was found.
        const QString key = last.generateId + u'|' + msgStatusName(last.status);
        if (last.type == kMessageTypeAnswer && last.status == MsgStatus::success && key != m_decoratedFor) {
            m_decoratedFor = key;
            const auto head = services().texts.randomOneMessageHead();
            const auto end = services().texts.randomOneMessageEnd();
            const QString headText = head ? head->answer : QString();
            // The head text wins: the end text is used only when the head is missing or empty, so
            // the two are not set together.
            m_list->setDecoration(headText, headText.isEmpty() && end ? end->answer : QString());
        }
    }
    m_list->setEnableUserChange(services().remote.current()->autoCodeParam.enableUserChange);
    m_list->setMessages(messages);
    m_list->setSelection(state.selects, state.selectMode);
}

void ChatContentPage::onAction(const Message& message, ItemAction action)
{
    AiChatBloc& chat = m_holders.chat;
    switch (action) {
    case ItemAction::Stop:
        chat.cancelSend();
        services().logging.onEvent(umeng::kStopAsk, umeng::chatPageName(services()));
        return;
    case ItemAction::Regenerate:
        // clearToMessageQuestion runs first and hands back the question to send again; when it
        // gives none, nothing is sent.
        if (const auto question = chat.clearToMessageQuestion(message))
            m_holders.logic.sendMessage(question->content);
        return;
    case ItemAction::NewSpell:
        chat.system(autocodetexts::kSpellEnded, kMSTACEnd);
        return;
    case ItemAction::Preview:
        AutoCodeSteps::browserHtmlPreview(chat, message);
        return;
    case ItemAction::Share:
    case ItemAction::Save:
        shareOrSave(message, action == ItemAction::Share);
        return;
    case ItemAction::Instructions:
        if (const auto& opener = services().platform.urlOpener)
            opener->openUrl(services().remote.current()->autoCodeParam.autoCodeExampleLink);
        return;
    case ItemAction::KeyLink:
        emit keySettingRequested();
        return;
    case ItemAction::Examples:
        // Without a Navigator around this page the action has no effect.
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(Right2LeftRouter(
                new AutoCodeExamplePage({services(), m_holders.user, m_holders.appWriter}, true)));
        return;
    case ItemAction::ManualEdit:
        if (Navigator* navigator = Navigator::of(this)) {
            // The answer's files are made again from the text the editor hands back, once changed.
            const QPointer<AiChatBloc> bloc(&chat);
            // The callback holds the chat through a QPointer because the editor may hand its text
            // back after the chat is gone. Unchanged text is dropped, so changeMessage runs only
            // for a real edit, on a copy that keeps the message's other fields.
            navigator->push(Right2LeftRouter(
                new CodeEditor(services(), message.content, [bloc, message](const QString& text) {
                    if (!bloc || text == message.content)
                        return;
                    Message changed = message;
                    changed.content = text;
                    bloc->changeMessage(changed);
                })));
        }
        return;
    }
}

void ChatContentPage::shareOrSave(const Message& message, bool share)
{
    if (!m_askName)
        return;
    QPointer<ChatContentPage> self(this);
    m_askName([self, message, share](QString name) {
        if (!self)
            return;
        // This coroutine lambda has no captures and takes what it needs as parameters by value.
        // Parameters live on in the coroutine's frame, while captures would die with the temporary
        // lambda once it suspends.
        [](QPointer<ChatContentPage> page, Message answer, QString title, bool toShare) -> QCoro::Task<> {
            AiChatBloc& chat = page->m_holders.chat;
            // Copied, because the state may change while the call below is suspended.
            const std::optional<AliyunOSSModel> credentials = chat.state().aliyunOSSModel;
            const std::optional<Tuple2> shared =
                co_await AutoCodeSteps::shareOrSaveHtml(chat, answer.content, credentials, title, toShare);
            // The page may have closed during the wait, so it is tested before it is used again.
            // An empty result also ends here, with no share recorded.
            if (!page || !shared)
                co_return;
            AutoCodeSteps::recordShare(chat.services(), page->m_holders.appWriter,
                                       chat.state().messages.messages(), page->m_holders.user.state().useGPT4,
                                       answer.content, *shared);
        }(self, message, name, share);
    });
}

void ChatContentPage::showMenu(const Message& message, const QPoint& globalPosition)
{
    // Unlike the menu of HistoryChatContentPage, this one gets a remove action, so messages can be
    // deleted.
    MessageMenuActions actions;
    actions.select = [this](const Message& chosen) { m_holders.chat.select(chosen); };
    actions.remove = [this](const Message& chosen) { m_holders.chat.deleteMessage(chosen); };
    actions.page = umeng::kChatPageOnline;
    showMessageMenu(services(), this, message, globalPosition, actions);
}

Services& ChatContentPage::services() const
{
    return m_holders.chat.services();
}

} // namespace fenx::ui
