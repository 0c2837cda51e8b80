#pragma once

#include "storage/Message.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace fenx {
class Services;
}

namespace fenx::ui {

// One message read at leisure: its text as selectable plain text or rendered as markdown, with the
// coins it cost.
class MessageDetailPage final : public QWidget {
    Q_OBJECT
public:
    MessageDetailPage(Services& services, Message message, QWidget* parent = nullptr);

    bool markdown() const { return m_markdown; }
    void setMarkdown(bool on);
    QLabel* costLabel() const { return m_cost; }
    QLabel* markdownState() const { return m_markdownState; }
    // The body now shown: the plain text or the markdown view.
    QWidget* body() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Message m_message;
    bool m_markdown = false;
    QStackedWidget* m_bodies;
    QWidget* m_markdownView = nullptr; // made at the first switch
    QLabel* m_cost;
    QWidget* m_markdownColumn;
    QLabel* m_markdownState;
    Services& m_services;
};

// Opens the detail page of message above the page holding from, fading in, and records the double tap
// under page, the page it was opened from.
void openMessageDetail(Services& services, QWidget* from, const Message& message, const QString& page);

} // namespace fenx::ui
