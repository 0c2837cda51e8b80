#include "ui/chat/MessageMenu.h"

#include "platform/Notifier.h"
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"
#include "remote/Services.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/kit/AfterHandler.h"

#include <QMenu>

namespace fenx::ui {

void showMessageMenu(Services& services, QWidget* parent, const Message& message,
                     const QPoint& globalPosition, MessageMenuActions actions)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries run once the menu has closed; they belong to the list the menu was opened over.
    addMenuEntry(menu, QStringLiteral("复制"), parent, [&services, message] {
        if (const auto& clipboard = services.platform.clipboard)
            clipboard->setText(message.content);
        services.notify(Notifier::Kind::Success, QStringLiteral("复制成功!"));
        services.logging.onEvent(umeng::kCopy, umeng::chatPageName(services));
    });
    addMenuEntry(menu, QStringLiteral("多选"), parent, [&services, select = actions.select, message] {
        if (select)
            select(message);
        services.logging.onEvent(umeng::kMutiChoose, umeng::chatPageName(services));
    });
    // Questions and answers of a spell stay: the spell is read back from them.
    if (actions.remove && (message.type == kMessageTypeSystem || message.subType == 0))
        addMenuEntry(menu, QStringLiteral("删除"), parent,
                     [remove = actions.remove, message] { remove(message); });
    addMenuEntry(menu, QStringLiteral("消息详情"), parent, [&services, parent, message, page = actions.page] {
        openMessageDetail(services, parent, message, page);
    });
    // Anchored a little above the pointer, like a text-selection toolbar.
    menu->popup(globalPosition - QPoint(0, 20 + menu->sizeHint().height()));
}

} // namespace fenx::ui
