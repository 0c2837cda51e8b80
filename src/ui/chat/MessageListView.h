#pragma once

#include "storage/Message.h"
#include "ui/chat/MessageItemLayout.h"
#include "ui/kit/FrameThrottle.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace fenx::ui {

// A conversation drawn in one widget: each message is laid out once per width and kept until it
// changes; only the messages in view are laid out exactly and painted, the rest are estimated. The
// same layouts answer painting and hit-testing. The view keeps the message at its top in place when
// estimates above it are replaced, and follows the end only while it is at the end. Text within one
// message can be selected by dragging or by a double click on a word, and copied with the copy key.
class MessageListView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Options {
        bool live = true; // the live chat list (buttons, deletion) rather than a saved session
        bool phone = false;
    };

    explicit MessageListView(Options options, QWidget* parent = nullptr);

    void setMessages(const QList<Message>& messages);
    void setSelection(const QList<int>& selects, bool selectMode);
    void setUserAvatar(const QPixmap& avatar);
    void setEnableUserChange(bool enable);
    // The texts put around the last finished answer (chosen by the page).
    void setDecoration(const QString& head, const QString& end);
    // Lays answers out as markdown (off: plain text, as typed).
    void setMarkdown(bool markdown);
    bool markdown() const { return m_markdown; }
    // The selected text of a message as plain text (laid out on the way), or an empty text.
    QString selectedText();

    const QList<Message>& messages() const { return m_messages; }
    // Whether the view shows the end of the conversation (within 2 pixels).
    bool atBottom() const;
    void scrollToBottom();
    // Brings a message's item to the top of the view (as far as the end allows).
    void scrollToItem(int index);
    // Where a message's item lies in viewport coordinates (laid out exactly on the way), or an empty
    // rectangle when the index is out of range.
    QRect itemRect(int index);
    const ItemLayout* itemLayout(int index);
    // The stop control while the last answer is on its way, in viewport coordinates, or an empty
    // rectangle. It stays at the foot of the view while the answer grows and while the user scrolls.
    QRect stopRect() const;
    // How many item layouts exist now (the rest are estimates).
    int exactLayouts() const;

signals:
    void actionTriggered(const fenx::Message& message, fenx::ui::ItemAction action);
    void selectToggled(const fenx::Message& message);
    void contextMenuRequested(const fenx::Message& message, const QPoint& globalPosition);
    void detailRequested(const fenx::Message& message);
    // The last answer has been written out (answers are shown whole at once).
    void typeDone();
    void atBottomChanged(bool atBottom);
    // The copy key over a selection.
    void copyRequested(const QString& text);
    // The "复制" button of a code block in a markdown answer.
    void codeCopyRequested(const QString& code);
    // A click (not a drag) on a link of a markdown answer.
    void linkActivated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Entry {
        std::unique_ptr<ItemLayout> layout;
        // The message's last layout before it changed: its unchanged paragraphs are laid out again for free.
        std::unique_ptr<ItemLayout> previous;
        qreal height = 0; // exact when layout is set, estimated otherwise
    };

    ItemContext contextFor(int index) const;
    ItemLayout& ensureLayout(int index);
    void invalidate(int index);
    void rebuildTops();
    qreal contentHeight() const;
    int indexAt(qreal contentY) const;
    // Lays out what is in view exactly, keeping the top item (or the end) where it is.
    void settleViewport();
    void updateScrollRange();
    void advanceTyping();
    std::optional<int> hit(const QPoint& viewportPoint, QPointF* local);
    void paintItem(QPainter& painter, int index, const ItemLayout& item, const QRectF& clip);
    void paintStop(QPainter& painter, const QRect& rect);
    void relayoutAll();
    void clearTextSelection();
    // Scrolls toward a selection drag held beyond the top or bottom edge and extends the selection.
    void dragScrollStep();
    // The position in the text of item index nearest to a viewport point.
    qsizetype positionIn(int index, const QPoint& viewportPoint);

    Options m_options;
    ItemStyle m_style;
    QList<Message> m_messages;
    std::vector<Entry> m_entries;
    std::vector<qreal> m_tops; // content y of each item; one more entry for the end
    QList<int> m_selects;
    bool m_selectMode = false;
    bool m_enableUserChange = false;
    QString m_head;
    QString m_end;
    struct CircleCache {
        QPixmap pixmap;
        qreal diameter = 0;
        qreal ratio = 0;
    };
    QPixmap m_logo;
    QPixmap m_avatar;
    CircleCache m_logoCircle;
    CircleCache m_avatarCircle;
    int m_lastRealIndex = -1;
    bool m_stickToBottom = true;
    bool m_settling = false;
    bool m_lastAtBottom = true;
    bool m_barVisible = true;
    QTimer m_blink;
    QTimer m_typing;
    // Every repaint of the viewport goes through it: the stream, the cursor's blink, scrolling and the
    // avatar each ask for one, and together they still paint at most once a frame.
    FrameThrottle* m_repaint;
    QHash<QString, int> m_revealed; // system texts being written out, by generate id
    QString m_typeDoneFor;          // the answer whose writing out was reported
    bool m_markdown = false;
    // The text selection: within the message at m_selected (by index and generate id), from the
    // position where the press was to the one the pointer is at.
    struct TextSelection {
        int index = -1;
        QString generateId;
        qsizetype anchor = 0;
        qsizetype focus = 0;
        TextSpan span() const { return {std::min(anchor, focus), std::max(anchor, focus)}; }
    };
    TextSelection m_selected;
    bool m_dragging = false;
    bool m_dragged = false;
    QPoint m_pressAt;
    QPoint m_dragAt;
    QTimer m_dragScroll; // repeats the scroll while the drag rests beyond an edge
    QString m_pressedLink;
};

} // namespace fenx::ui
