#include "ui/chat/HistoryChatContentPage.h"

#include "remote/AnalyticsNames.h"
#include "ui/chat/ListHostWiring.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/MessageMenu.h"

#include <QVBoxLayout>

namespace fenx::ui {

HistoryChatContentPage::HistoryChatContentPage(Services& services, DisplaySettings& display,
                                               QList<Message> messages, OnSelect onSelect, bool phone,
                                               QWidget* parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_list(new MessageListView(MessageListView::Options{.live = false, .phone = phone}, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setUserAvatar(QPixmap(QStringLiteral(":/assets/images/default_avatar.png")));
    m_list->setMessages(messages);

    auto select = [this](const Message& message) {
        if (m_onSelect)
            m_onSelect(message);
    };
    connect(m_list, &MessageListView::selectToggled, this, select);
    connectListToHost(services, display, m_list);
    connect(m_list, &MessageListView::detailRequested, this, [this, &services](const Message& message) {
        openMessageDetail(services, this, message, umeng::kReadHistoryLogPage);
    });
    connect(m_list, &MessageListView::contextMenuRequested, this,
            [this, &services, select](const Message& message, const QPoint& globalPosition) {
                showMessageMenu(services, this, message, globalPosition,
                                MessageMenuActions{select, {}, umeng::kReadHistoryLogPage});
            });
}

void HistoryChatContentPage::setSelection(const QList<int>& selects, bool selectMode)
{
    m_list->setSelection(selects, selectMode);
}

} // namespace fenx::ui
