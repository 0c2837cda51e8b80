/*
 * Builds the menu for one message and shows it without waiting: popup() returns at once and the
 * handlers run later, from the event loop. They therefore carry their own copies of the message
 * and of the callbacks, while the services are held by reference and have to outlive the menu.
 */
#include "ui/chat/MessageMenu.h"

#include "remote/Services.h"
#include "platform/Notifier.h"
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"
#include "ui/chat/MessageDetailPage.h"

#include <QMenu>
#include <QPointer>

namespace fenx::ui {

void showMessageMenu(Services& services, QWidget* parent, const Message& message, const QPoint& globalPosition,
                     MessageMenuActions actions)
{
    auto* menu = new QMenu(parent);
    // Closing deletes the menu together with the actions and handlers it owns, so no caller keeps
    // or frees the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> owner(parent);
    menu->addAction(QStringLiteral("复制"), menu, [&services, message] {
        if (const auto& clipboard = services.platform.clipboard)
            clipboard->setText(message.content);
        services.notify(Notifier::Kind::Success, QStringLiteral("复制成功!"));
        services.logging.onEvent(umeng::kCopy, umeng::chatPageName(services));
    });
    menu->addAction(QStringLiteral("多选"), menu, [&services, select = actions.select, message] {
        // Calling an empty std::function throws, so select is tested first; the choice is reported
        // either way.
        if (select)
            select(message);
        services.logging.onEvent(umeng::kMutiChoose, umeng::chatPageName(services));
    });
    // Questions and answers of a spell stay: the spell is read back from them.
    if (actions.remove && (message.type == kMessageTypeSystem || message.subType == 0))
        menu->addAction(QStringLiteral("删除"), menu,
                        [remove = actions.remove, message] { remove(message); });
    menu->addAction(QStringLiteral("消息详情"), menu, [&services, owner, message, page = actions.page] {
        if (owner)
            openMessageDetail(services, owner, message, page);
    });
    // Anchored a little above the pointer, like a text-selection toolbar.
    menu->popup(globalPosition - QPoint(0, 20 + menu->sizeHint().height()));
}

} // namespace fenx::ui
