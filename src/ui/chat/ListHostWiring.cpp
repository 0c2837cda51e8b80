/*
 * Connects a message list's signals to the platform services and keeps its markdown setting in
 * step with the display settings.
 */
#include "ui/chat/ListHostWiring.h"

#include "platform/Notifier.h"
#include "remote/Services.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/DisplaySettings.h"

namespace fenx::ui {

void connectListToHost(Services& services, DisplaySettings& display, MessageListView* list)
{
    // The signal reports changes only, so the current value is set by hand first.
    list->setMarkdown(display.chatMarkdown());
    QObject::connect(&display, &DisplaySettings::chatMarkdownChanged, list, &MessageListView::setMarkdown);
    // The lambdas hold services by reference, so it must outlive list, whose destruction ends
    // these connections. The clipboard is looked up at each signal and may be null.
    QObject::connect(list, &MessageListView::copyRequested, list, [&services](const QString& text) {
        if (const auto& clipboard = services.platform.clipboard)
            clipboard->setText(text);
    });
    QObject::connect(list, &MessageListView::codeCopyRequested, list, [&services](const QString& code) {
        if (const auto& clipboard = services.platform.clipboard)
            clipboard->setText(code);
        services.notify(Notifier::Kind::Success, QStringLiteral("复制成功!"));
    });
    QObject::connect(list, &MessageListView::linkActivated, list, [&services](const QString& url) {
        if (const auto& opener = services.platform.urlOpener)
            opener->openUrl(url);
    });
}

} // namespace fenx::ui
