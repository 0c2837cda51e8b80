/*
 * Joins the conversation view, the floating switch row and the question box into the chat page.
 * Input flows from the box to the chat logic; changes of the chat or user state come back through
 * listeners to showState(), which derives the box's visibility, busy state and cost hint from the
 * current states. Saving the conversation and switching "dudo" on or off go through dialogs, whose
 * callbacks hold a QPointer to the page and check it before using the page.
 */
#include "ui/chat/AiChatPage.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "chat/NextTokenCost.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "platform/Notifier.h"
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"
#include "texts/SystemMessageTable.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/SwitchRow.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/FrameThrottle.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/upgrade/UpgradePrompts.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

const QString kBusyDialogWarning = QStringLiteral("当前有未完成的对话，请先停止发送或等待！");

} // namespace

AiChatPage::AiChatPage(ChatContentPage::Holders holders, bool phone, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_phone(phone)
    , m_content(new ChatContentPage(holders, phone, this))
    , m_switches(new SwitchRow(holders.chat, holders.user, phone, m_content))
    , m_inputRow(new QWidget(this))
    , m_input(new ChatInput(
          holders.chat.services(), !phone, [this] { return conversationBusy(); }, m_inputRow))
{
    // The row around the question box shows the page's own background.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_content, 1);
    column->addWidget(m_inputRow);
    auto* row = new QHBoxLayout(m_inputRow);
    row->setContentsMargins(phone ? 20 : 40, 0, phone ? 20 : 40, phone ? 10 : 15);
    row->addWidget(m_input);

    connect(m_input, &ChatInput::send, this, [this](const QString& text) {
        checkAnnouncement(this, services(), QStringLiteral("question"));
        m_holders.logic.sendMessage(text);
    });
    // The conversation's end comes back into view once the keyboard (on phones) has made room.
    connect(m_input, &ChatInput::focused, this,
            [this] { QTimer::singleShot(500, this, [this] { m_content->list()->scrollToBottom(); }); });
    connect(m_switches, &SwitchRow::appSwitchNeedsDialog, this, &AiChatPage::showAppDialog);
    // The name dialog is closed before the name is passed on, so whatever `given` does next is not
    // covered by it. The name may be empty, as the hint tells the user.
    m_content->setAskName([this](std::function<void(QString)> given) {
        MessageInputDialog::Options options;
        options.phone = m_phone;
        options.title = QStringLiteral("提示");
        options.hintText = QStringLiteral("请输入法术名称(可为空)");
        options.onSave = MessageInputDialog::immediate([given](QWidget* context, const QString& text) {
            closeDialogOf(context, true);
            given(text);
        });
        plainDialog(new MessageInputDialog(options), this)->open();
    });

    // Each chat change only requests a refresh and the throttle runs showState(), so a streaming
    // answer need not rebuild the hint for every piece of text.
    auto* throttle = new FrameThrottle([this] { showState(); }, this);
    m_holders.chat.listen(this, [throttle](const AiChatState&) { throttle->request(); });
    // Whatever arrives (a question, a help answer, a refusal) is brought into view; a streaming answer
    // only while the view is at the end, so a user who scrolled up to read is not pulled down.
    m_holders.chat.listen(
        this, [this](const AiChatState&) { m_content->tryToScrollBottom(); },
        [this](const AiChatState& before, const AiChatState& after) {
            // Entering or leaving selection mode is no new content, so the view keeps its place;
            // the same holds while there are no real messages.
            if (before.selectMode != after.selectMode)
                return false;
            const QList<Message> real = after.realMessages();
            if (real.isEmpty())
                return false;
            return real.last().status != MsgStatus::waiting || m_content->list()->atBottom();
        });
    // The switch row floats over the list's bottom edge, which moves as the question box grows.
    m_content->installEventFilter(this);
    m_holders.user.listen(this, [this](const UserState&) { showState(); });
    showState();
}

// Only the last message decides, and an empty conversation is not busy. The question box and the
// "dudo" dialog both rely on this answer.
bool AiChatPage::conversationBusy() const
{
    const QList<Message>& messages = m_holders.chat.state().messages.messages();
    return !messages.isEmpty() && messages.last().isBusy();
}

// Reads everything afresh from the two states and keeps nothing between calls, so it can run at
// any time and in any order with the listeners.
void AiChatPage::showState()
{
    const AiChatState& state = m_holders.chat.state();
    const UserState& user = m_holders.user.state();
    m_inputRow->setVisible(!state.selectMode);
    m_input->setBusy(conversationBusy());
    // The estimate depends on the user's toggles as well as on the conversation, which is why a
    // change of the user state also ends up here.
    CostSwitches switches;
    switches.useContext = user.useContext;
    switches.useGPT4 = user.useGPT4;
    switches.usePrivateKey = user.usePrivateKey;
    switches.useApp = user.useApp;
    const auto cost = mayNextTokenCost(services(), state, switches);
    // An estimate of 10 and 25 reads "10 - 25" in the hint; without one the plain prompt is shown.
    m_input->setHint(
        cost ? QStringLiteral("请输入内容,预计花费%1 - %2铎值(仅供参考)").arg(cost->first).arg(cost->second)
             : QStringLiteral("请输入内容..."));
    placeSwitches();
}

bool AiChatPage::eventFilter(QObject* watched, QEvent* event)
{
    // The content already has its new size when the resize event arrives, so the row can be placed
    // from it here. The event is passed on, not consumed.
    if (watched == m_content && event->type() == QEvent::Resize)
        placeSwitches();
    return QWidget::eventFilter(watched, event);
}

void AiChatPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSwitches();
    // A generated application is read from its top; other conversations from their end.
    if (!m_holders.user.state().useApp)
        m_content->list()->scrollToBottom();
}

void AiChatPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Not when the window itself comes back (restored from the task bar): the focus stays where it was.
    if (!m_phone && !event->spontaneous())
        m_input->field()->setFocus(Qt::OtherFocusReason);
}

// The row belongs to no layout and is placed by hand within m_content. With content of 800 by 600
// on a desktop and a size hint of 300 by 36, it lands at x 460, y 554. If the content is too
// narrow for the hint, the row shrinks and starts at x 0.
void AiChatPage::placeSwitches()
{
    const int right = m_phone ? 20 : 40;
    // The negative value on phones puts the row's lower edge 2 pixels below the content's, where
    // the parent clips it.
    const int bottom = m_phone ? -2 : 10;
    // Only as wide as its buttons: the list beside them stays clickable.
    const int width = std::min(m_switches->sizeHint().width(), m_content->width() - right);
    const int height = m_switches->sizeHint().height();
    m_switches->setGeometry(m_content->width() - right - width, m_content->height() - height - bottom, width,
                            height);
    m_switches->raise();
}

// `confirmed` runs only after the conversation was saved. With nothing to save, or when the dialog
// is left without saving, it is not called, so a caller can hang on it a step that must not happen
// without the save.
void AiChatPage::saveSessionMessage(std::function<void()> confirmed)
{
    const QList<Message> real = m_holders.chat.state().realMessages();
    if (real.isEmpty()) {
        services().notify(Notifier::Kind::Warning, QStringLiteral("请先进行对话！"));
        return;
    }
    // The suggested title is the first 20 UTF-16 units of the first real message; shorter ones are
    // taken whole.
    QString title = real.first().content;
    if (title.size() > 20)
        title = title.left(20);
    MessageInputDialog::Options options;
    options.phone = m_phone;
    options.title = QStringLiteral("保存对话");
    options.message = services().texts.randomOneCopywritingMessage(
        QStringLiteral("kSaveHintCKey"),
        QStringLiteral("点击确定，会将当前对话保存到本地，同时清空页面，是否继续？"));
    options.hintText = QStringLiteral("输入对话标题");
    options.initialText = title;
    QPointer<AiChatPage> self(this);
    options.onSave = MessageInputDialog::immediate([self, confirmed](QWidget* context, const QString& text) {
        if (!self)
            return;
        self->m_holders.chat.saveSessionAndNewSession(text);
        // Taken before the dialog is closed, so the lines after that do not go through the page
        // again.
        Services& services = self->services();
        services.notify(Notifier::Kind::Success, services.texts.randomOneCopywritingMessage(
                                                     QStringLiteral("kSaveSuccessCKey"),
                                                     QStringLiteral("保存成功，可到我的页面查看!")));
        closeDialogOf(context, true);
        services.logging.onEvent(umeng::kSaveChatlog, umeng::kChatPageOnline);
        if (confirmed)
            confirmed();
    });
    plainDialog(new MessageInputDialog(options), this)->open();
}

void AiChatPage::showAppDialog()
{
    if (conversationBusy()) {
        services().notify(Notifier::Kind::Warning, kBusyDialogWarning);
        return;
    }
    // Fixed when the dialog opens: it chooses the text and tells whether the switch means entering
    // or leaving "dudo". It has to be read beforehand, since toggleUseApp() flips the state before
    // dropGpt4 runs.
    const bool appOn = m_holders.user.state().useApp;
    QPointer<AiChatPage> self(this);
    // Leaving GPT-4 is part of entering "dudo", whatever the user then does with the messages.
    auto dropGpt4 = [self, appOn] {
        // The call is a toggle, so it is made only while GPT-4 is on; otherwise it would switch it
        // on. When leaving "dudo" the setting is not touched.
        if (self && !appOn && self->m_holders.user.state().useGPT4)
            self->m_holders.user.toggleUseGPT4();
    };
    MessagePanel::Options options;
    options.phone = m_phone;
    options.title = QStringLiteral("清空提示");
    options.message = services().texts.randomOneCopywritingMessage(
        appOn ? QStringLiteral("kCloseAppCKey") : QStringLiteral("kUseAppCKey"),
        QStringLiteral("需要清空或者保存当前消息，是否继续？"));
    options.confirmText = QStringLiteral("清空");
    // Clearing switches the mode and empties the conversation in one go, with no await between the
    // steps.
    options.onConfirm = [self, dropGpt4](QWidget* context) -> QCoro::Task<> {
        if (self) {
            self->m_holders.user.toggleUseApp();
            self->m_holders.chat.clear();
            dropGpt4();
        }
        closeDialogOf(context, true);
        co_return;
    };
    options.otherText = QStringLiteral("保存消息");
    // This dialog closes first, because saveSessionMessage() opens one of its own. The mode is
    // switched only in the callback, after the save: if the user backs out there, "dudo" stays as
    // it was and the messages are kept, though GPT-4 has already been left.
    options.otherTask = [self, dropGpt4](QWidget* context) -> QCoro::Task<> {
        closeDialogOf(context, true);
        dropGpt4();
        if (self)
            self->saveSessionMessage([self] {
                if (self)
                    self->m_holders.user.toggleUseApp();
            });
        co_return;
    };
    plainDialog(new MessagePanel(options), this)->open();
}

Services& AiChatPage::services() const
{
    return m_holders.chat.services();
}

} // namespace fenx::ui
