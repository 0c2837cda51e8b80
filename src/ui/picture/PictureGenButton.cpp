/*
 * Renders chat messages into an image at a press of the button and opens it on a preview page.
 * generate gathers the messages, the window's size and the pictures; openChatPicture needs only
 * the finished image, so it also serves callers without this button. The chat's selection is left
 * alone until the preview page is destroyed. The chat, user and navigator are held by reference
 * and must outlive the widget.
 */
#include "ui/picture/PictureGenButton.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/LoggingUploader.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/picture/ChatPaintPage.h"
#include "ui/picture/CreateImage.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace fenx::ui {

PictureGenButton::PictureGenButton(AiChatBloc& chat, const UserBloc& user, Navigator& navigator,
                                   std::optional<QList<Message>> messages, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_user(user)
    , m_navigator(navigator)
    , m_messages(std::move(messages))
{
    setFixedHeight(56);
    theme::fillBackground(this, &theme::Tokens::surface);

    m_button = new QPushButton(QStringLiteral("生成图片"), this);
    m_button->setFlat(true);
    m_button->setIconSize(QSize(22, 22));
    m_button->setCursor(Qt::PointingHandCursor);
    // The icon is made in a theme colour, so it has to be made anew along with the style sheet.
    theme::follow(m_button, [this] {
        m_button->setIcon(icon(QStringLiteral("outbox"), theme::tokens().primaryText));
        m_button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 16px; }")
                                    .arg(theme::tokens().primaryText.name()));
    });
    connect(m_button, &QPushButton::clicked, this, &PictureGenButton::generate);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_button);
    layout->addStretch();
}

void PictureGenButton::generate()
{
    // Messages given to the constructor win, even an empty list; only without them is the
    // selection read, as it stands at the moment of the press.
    const QList<Message> messages = m_messages ? *m_messages : m_chat.state().selectMessages();
    // Logged before rendering, so a press counts even if no image comes of it.
    m_chat.services().logging.onEvent(QStringLiteral("create_image"), ChatPaintPage::kPageName);
    // The picture is as wide as the application's window, for that window's height and pixel ratio.
    const QWidget* screen = window();
    const QImage image = createImage(messages, screen->width(), screen->height(), devicePixelRatioF(),
                                     ChatPictures::load(downloadAddress(m_chat.services()), m_user.avatar(),
                                                        m_chat.services().platform.os));
    openChatPicture(image, m_chat, m_navigator);
}

void openChatPicture(const QImage& image, AiChatBloc& chat, Navigator& navigator)
{
    // A null image opens no page, so cancelSelect is not called and the selection stays.
    if (image.isNull())
        return;
    auto* page = new ChatPaintPage(chat.services(), image);
    AiChatBloc* bloc = &chat;
    // The chat is the context of the connection, so Qt drops it if the chat is destroyed first and
    // the callback never meets a dangling pointer. Connecting before the push covers the page's
    // whole time on the navigator.
    QObject::connect(page, &QObject::destroyed, bloc, [bloc] { bloc->cancelSelect(); });
    navigator.push(Right2LeftRouter(page));
}

} // namespace fenx::ui
