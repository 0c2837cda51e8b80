#pragma once

#include "platform/AppContext.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

namespace fenx::ui {

class SendIcon;

// The question box: 1 to 10 lines of text with the send button in its corner. On desktop Enter sends
// and Control+Enter or Shift+Enter starts a new line, Tab moves the focus on; while the conversation is busy
// nothing is sent and the user is told why. On phones the return key only starts a new line.
class ChatInput final : public QWidget {
    Q_OBJECT
public:
    // Whether an answer is still on its way.
    using BusyCheck = std::function<bool()>;

    // The warnings go to the context's notices.
    ChatInput(const AppContext& context, bool desktop, BusyCheck busy, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    SendIcon* sendIcon() const { return m_send; }
    void setHint(const QString& hint);
    void setBusy(bool busy);

signals:
    // A non-empty question to send; the field has been cleared.
    void send(const QString& text);
    // The field has gained the keyboard focus.
    void focused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void trySend();
    void fitHeight();

    const AppContext& m_context;
    bool m_desktop;
    BusyCheck m_busy;
    QPlainTextEdit* m_field;
    SendIcon* m_send;
};

} // namespace fenx::ui
