/*
 * Shows one saved session and lets its messages be picked for a picture. The session's messages
 * are loaded once into m_messages, and the content page, the menu and the selection all work from
 * that list. A choice made in the content page comes back through onSelect, which turns the
 * message into an index in m_messages and stores it in m_selects. Both onSelect and cancelSelect
 * end in showSelection, which brings the page, the app bar and the picture button in line with
 * m_selects and m_selectMode.
 */
#include "ui/history/HistoryChat.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/MarkdownExport.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/chat/HistoryChatContentPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/history/HistoryPopMenu.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/picture/PictureGenButton.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace fenx::ui {

// Filters the bloc's list by the rule MarkdownExport uses, so screen and document agree on what
// belongs to a session. Indexes in m_selects count in this filtered list, not in the stored
// session.
QList<Message> HistoryChat::loadMessages(AiChatBloc& chat, qint64 sessionId)
{
    QList<Message> messages = chat.sessionMessages(sessionId);
    messages.removeIf([](const Message& message) { return !MarkdownExport::shownInSavedSession(message); });
    return messages;
}

// The initialisers lean on the members' order in the class: session is moved into m_session first,
// so the id is read from there, and m_messages must be filled before the page and the menu are
// given it.
HistoryChat::HistoryChat(ChatContentPage::Holders holders, SessionPo session,
                         std::optional<qint64> focusMessageId, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_session(std::move(session))
    , m_focus(focusMessageId)
    , m_messages(loadMessages(holders.chat, m_session.id))
    , m_content(new HistoryChatContentPage(
          holders.chat.services(), holders.display, m_messages,
          [this](const Message& message) { onSelect(message); }, isPhone(holders.chat.services().platform.os),
          this))
    , m_menu(new HistoryPopMenu(holders, m_session, m_messages))
    , m_cancel(new QPushButton)
{
    Services& services = holders.chat.services();
    reportPageViews(this, services.logging, umeng::kReadHistoryLogPage);
    theme::fillBackground(this, theme::pageRole(isPhone(services.platform.os)));

    auto* bar = new CustomAppBar(services.platform.windowManager, m_session.title, this);
    m_cancel->setFlat(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(m_cancel, [] {
        return QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
            .arg(theme::tokens().primaryText.name());
    });
    connect(m_cancel, &QPushButton::clicked, this, &HistoryChat::cancelSelect);
    bar->addAction(m_menu);
    bar->addAction(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_content, 1);
    // Sets the first state, with the menu shown and the cancel button hidden. As m_selectMode is
    // still false, it returns before it looks for a Navigator.
    showSelection();
}

QList<Message> HistoryChat::selectedMessages() const
{
    // m_selects keeps the order of choosing, so a copy is sorted: choosing rows 5, 2 and 9 gives
    // messages 2, 5 and 9.
    QList<int> order = m_selects;
    std::sort(order.begin(), order.end());
    QList<Message> chosen;
    for (int index : order)
        chosen.append(m_messages.at(index));
    return chosen;
}

void HistoryChat::onSelect(const Message& message)
{
    // The message is matched by id, and one that is not in m_messages leaves the selection and the
    // mode as they were.
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&](const Message& candidate) { return candidate.id == message.id; });
    if (found == m_messages.end())
        return;
    const int index = static_cast<int>(found - m_messages.begin());
    m_selectMode = true;
    // removeOne returns false when the index was not selected, and it is then added. Taking out
    // the last one keeps select mode on with a count of 0; cancelSelect is what ends it.
    if (!m_selects.removeOne(index))
        m_selects.append(index);
    showSelection();
}

void HistoryChat::cancelSelect()
{
    m_selectMode = false;
    m_selects.clear();
    showSelection();
}

void HistoryChat::showSelection()
{
    m_content->setSelection(m_selects, m_selectMode);
    m_menu->setVisible(!m_selectMode);
    m_cancel->setVisible(m_selectMode);
    m_cancel->setText(QStringLiteral("取消(") + QString::number(m_selects.size()) + QStringLiteral("/20)"));
    // The button is given its messages when it is made, so each change of the selection needs a
    // new one. The pointer is cleared at once because the returns below may leave without a
    // button, and placePictureButton tests it on a later resize.
    delete m_picture;
    m_picture = nullptr;
    if (!m_selectMode)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    m_picture = new PictureGenButton(m_holders.chat, m_holders.user, *navigator, selectedMessages(), this);
    placePictureButton();
    m_picture->show();
    m_picture->raise();
}

// The button lies over the content at the bottom edge and is not in the layout, so it has to be
// placed again on each resize.
void HistoryChat::placePictureButton()
{
    if (!m_picture)
        return;
    const int height = m_picture->sizeHint().height();
    m_picture->setGeometry(0, this->height() - height, width(), height);
}

void HistoryChat::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePictureButton();
}

void HistoryChat::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focus)
        return;
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&](const Message& message) { return message.id == *m_focus; });
    // Cleared before the result is looked at, so the jump is tried on the first show alone and a
    // later show keeps the reader's place.
    m_focus.reset();
    if (found == m_messages.end())
        return;
    const int index = static_cast<int>(found - m_messages.begin());
    // Once laid out at its size: the list knows where the message lies only then.
    QTimer::singleShot(0, this, [this, index] { m_content->list()->scrollToItem(index); });
}

} // namespace fenx::ui
