#pragma once

#include "storage/Message.h"
#include "ui/chat/MessageItemLayout.h"
#include "ui/kit/FrameThrottle.h"

#include <QWidget>
#include <functional>

namespace fenx {

class Services;
class AiChatBloc;
class AppWriterRepository;
class ChatLogic;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class DisplaySettings;
class MessageListView;

// The live conversation: the message list bound to the chat controller, with the items' actions
// (stop, regenerate, the AutoCode buttons), the context menu and selection.
class ChatContentPage final : public QWidget {
    Q_OBJECT
public:
    struct Holders {
        AiChatBloc& chat;
        UserBloc& user;
        ChatLogic& logic;
        AppWriterRepository& appWriter;
        // Whether answers are rendered as markdown.
        DisplaySettings& display;
    };
    // Asks the user for a spell's name; calls back with it when given.
    using AskName = std::function<void(std::function<void(QString)> given)>;

    ChatContentPage(Holders holders, bool phone, QWidget* parent = nullptr);

    MessageListView* list() const { return m_list; }
    void setAskName(AskName askName) { m_askName = std::move(askName); }
    void tryToScrollBottom();

signals:
    // The no-key hint's "这里".
    void keySettingRequested();

private:
    void showState();
    void showAvatar();
    void onAction(const Message& message, ItemAction action);
    void showMenu(const Message& message, const QPoint& globalPosition);
    void shareOrSave(const Message& message, bool share);

    Services& services() const;

    Holders m_holders;
    MessageListView* m_list;
    AskName m_askName;
    QString m_decoratedFor; // the answer whose head/end texts were chosen
    FrameThrottle* m_showState;
};

} // namespace fenx::ui
