#pragma once

#include "storage/Message.h"

#include <QWidget>
#include <functional>

namespace fenx {
class Services;
}

namespace fenx::ui {

class DisplaySettings;
class MessageListView;

// A saved conversation read back: the message list without the live chat's buttons and deletion; picking
// messages goes to the caller.
class HistoryChatContentPage final : public QWidget {
    Q_OBJECT
public:
    using OnSelect = std::function<void(const Message&)>;

    HistoryChatContentPage(Services& services, DisplaySettings& display, QList<Message> messages,
                           OnSelect onSelect, bool phone, QWidget* parent = nullptr);

    void setSelection(const QList<int>& selects, bool selectMode);
    MessageListView* list() const { return m_list; }

private:
    OnSelect m_onSelect;
    MessageListView* m_list;
};

} // namespace fenx::ui
