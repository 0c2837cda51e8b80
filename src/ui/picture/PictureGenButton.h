#pragma once

#include "storage/Message.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <optional>

class QPushButton;

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class Navigator;

// Opens the preview of a chat picture above the current page; select mode ends once it is closed.
void openChatPicture(const QImage& image, AiChatBloc& chat, Navigator& navigator);

// The "生成图片" bar: renders the given messages, or the chat controller's selection, as a chat
// picture, opens its preview, and leaves select mode once the preview is closed.
class PictureGenButton final : public QWidget {
    Q_OBJECT
public:
    PictureGenButton(AiChatBloc& chat, const UserBloc& user, Navigator& navigator,
                     std::optional<QList<Message>> messages = std::nullopt, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }

public slots:
    void generate();

private:
    AiChatBloc& m_chat;
    const UserBloc& m_user;
    Navigator& m_navigator;
    std::optional<QList<Message>> m_messages;
    QPushButton* m_button;
};

} // namespace fenx::ui
