/*
 * Shows a conversation as a scrolling column of painted items and turns mouse and key input into
 * signals. Each message has an entry with a height, at first an estimate, and an exact layout made
 * only when ensureLayout is asked for it. Changes follow one order: invalidate or replace entries,
 * rebuildTops to sum the heights into positions, then settleViewport to lay out what is near the
 * view and set the scroll bar. settleViewport either sticks to the end or holds the first visible
 * item in place, as m_stickToBottom says. Painting and hit-testing read the same layouts and
 * positions.
 */
#include "ui/chat/MessageListView.h"

#include "ui/kit/CirclePixmap.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr qreal kTopMargin = 10;
constexpr qreal kBottomMargin = 40;
// 20 characters every 60 ms is about 333 characters a second.
constexpr int kTypingStep = 20;
constexpr int kTypingMs = 60;
constexpr int kBlinkMs = 800;
// The scroll of a selection drag beyond an edge: every 30 ms, by the distance beyond it, at most 60 pixels.
constexpr int kDragScrollMs = 30;
constexpr int kMaxDragScrollStep = 60;
constexpr int kStopHeight = 28;
constexpr int kStopBottom = 10; // level with the switch row floating beside it
constexpr int kStopPadding = 10;
constexpr int kStopIcon = 20;
const QString kStopText = QStringLiteral("停止发送");
// Opaque grey: white labels on it keep a contrast of 4.5:1 whatever lies behind.
const QColor kItemButtonFill(0x5F, 0x63, 0x68);

// Equal for the view: the same entry in the same state. Contents shared between two states compare
// by pointer, so an unchanged long conversation costs nothing to compare.
bool sameMessage(const Message& a, const Message& b)
{
    // Strings on the same buffer can differ only in length, so the characters are compared just
    // when the buffers differ.
    return a.generateId == b.generateId && a.status == b.status && a.subType == b.subType &&
           a.type == b.type && a.cost == b.cost &&
           (a.content.constData() == b.content.constData() ? a.content.size() == b.content.size()
                                                           : a.content == b.content);
}

} // namespace

MessageListView::MessageListView(Options options, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_options(options)
    , m_style(ItemStyle::standard(options.phone))
    , m_logo(QStringLiteral(":/assets/images/app_logo.png"))
    , m_repaint(new FrameThrottle([this] { viewport()->update(); }, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change over links and buttons.
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area itself.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_barVisible = !m_barVisible;
        m_repaint->request();
    });
    m_typing.setInterval(kTypingMs);
    m_dragScroll.setInterval(kDragScrollMs);
    connect(&m_dragScroll, &QTimer::timeout, this, &MessageListView::dragScrollStep);
    connect(&m_typing, &QTimer::timeout, this, &MessageListView::advanceTyping);
    // Layouts carry the colours of the scheme they were made in.
    connect(&theme::notifier(), &theme::Notifier::changed, this, &MessageListView::relayoutAll);
}

// Swaps in a new list while carrying over what it can of the old one: whole entries for unchanged
// messages, heights and old layouts for changed ones. Whether the view was at the end is read
// first, because the new heights change the scroll range.
void MessageListView::setMessages(const QList<Message>& messages)
{
    const bool wasAtBottom = atBottom() || m_messages.isEmpty();
    const QList<Message> old = m_messages;
    const int oldLastReal = m_lastRealIndex;
    m_messages = messages;
    m_lastRealIndex = -1;
    // as_const matters here: the list still shares its data with the caller's, and a plain []
    // would copy it.
    for (int i = int(m_messages.size()) - 1; i >= 0; --i) {
        if (std::as_const(m_messages)[i].type != kMessageTypeSystem) {
            m_lastRealIndex = i;
            break;
        }
    }

    std::vector<Entry> entries(m_messages.size());
    const qreal width = viewport()->width();
    // When a list of 5 grows to 6, items 4 and 5 are always made anew, because the old last and
    // the new last gain or lose buttons and decoration. Items 0 to 3 are kept if their messages
    // are equal and none of them is the old or new last real one.
    for (int i = 0; i < int(m_messages.size()); ++i) {
        // Keep what is unchanged; the flags of the old and new last items change with the list's end.
        const bool keep = i < int(old.size()) && i < int(m_entries.size()) &&
                          sameMessage(old[i], std::as_const(m_messages)[i]) && i != int(old.size()) - 1 &&
                          i != int(m_messages.size()) - 1 && i != oldLastReal && i != m_lastRealIndex;
        const Message& message = std::as_const(m_messages)[i];
        if (keep) {
            entries[i] = std::move(m_entries[i]);
            continue;
        }
        const bool hadLayout = i < int(old.size()) && i < int(m_entries.size()) && m_entries[i].layout;
        // A streamed answer is replaced by a longer copy of itself at each piece: its old height is the
        // best guess, and its unchanged paragraphs need no new layout (they are matched by their text).
        if (hadLayout && old[i].type == message.type &&
            (old[i].generateId == message.generateId || i == int(old.size()) - 1))
            entries[i].height = m_entries[i].height;
        else
            entries[i].height = estimateItemHeight(message, width, m_style);
        // The old layout is only raw material for the next one; ensureLayout hands it to
        // layoutItem and then drops it.
        if (hadLayout)
            entries[i].previous = std::move(m_entries[i].layout);
    }
    m_entries = std::move(entries);
    // A selection is an index with text offsets, so it survives only while the same message still
    // stands at that index.
    if (m_selected.index >= 0 &&
        (m_selected.index >= int(m_messages.size()) ||
         std::as_const(m_messages)[m_selected.index].generateId != m_selected.generateId))
        clearTextSelection();

    // System texts that arrive in "typing" are written out piece by piece.
    bool typing = false;
    for (const Message& message : std::as_const(m_messages)) {
        if (message.type == kMessageTypeSystem && message.status == MsgStatus::typing) {
            typing = true;
            // Inserted at first sight only, so a later update of the list does not start the
            // writing out again from zero.
            if (!m_revealed.contains(message.generateId))
                m_revealed.insert(message.generateId, 0);
        }
    }
    if (typing && !m_typing.isActive())
        m_typing.start();

    bool busy = false;
    for (const Message& message : std::as_const(m_messages))
        busy = busy || message.isBusy();
    if (busy && !m_blink.isActive())
        m_blink.start();
    if (!busy)
        m_blink.stop();

    // An answer is shown whole at once: its writing out ends as soon as it is shown.
    if (!m_messages.isEmpty()) {
        const Message& last = m_messages.constLast();
        if (last.type == kMessageTypeAnswer && last.status == MsgStatus::typing &&
            m_typeDoneFor != last.generateId + QString::number(last.content.size())) {
            // The id with the content length marks what was already reported, so repeated updates
            // with the same text emit typeDone once, and a longer text emits it again. The zero
            // timer sends the signal after this call has returned, so a slot may call setMessages
            // without re-entering it.
            m_typeDoneFor = last.generateId + QString::number(last.content.size());
            QTimer::singleShot(0, this, [this] { emit typeDone(); });
        }
    }

    rebuildTops();
    // An update can end the sticking but never start it: a user who has scrolled up is not pulled
    // down by new text.
    m_stickToBottom = m_stickToBottom && wasAtBottom;
    settleViewport();
    m_repaint->request();
}

// Entering or leaving select mode moves the left side by 30 pixels and changes the room for text,
// so every item needs a new layout. A mere change of the chosen indexes only needs a repaint,
// since paintItem reads m_selects directly.
void MessageListView::setSelection(const QList<int>& selects, bool selectMode)
{
    if (selects == m_selects && selectMode == m_selectMode)
        return;
    const bool modeChanged = selectMode != m_selectMode;
    m_selects = selects;
    m_selectMode = selectMode;
    if (selectMode)
        clearTextSelection();
    if (modeChanged) {
        for (int i = 0; i < int(m_entries.size()); ++i)
            invalidate(i);
        rebuildTops();
        settleViewport();
    }
    m_repaint->request();
}

void MessageListView::setUserAvatar(const QPixmap& avatar)
{
    m_avatar = avatar;
    // The cache is checked by diameter and ratio, not by picture, so it must be emptied here or
    // the old avatar would stay.
    m_avatarCircle = {};
    m_repaint->request();
}

// Of all items only the last real one has a button that depends on this flag, so no other layout
// is touched.
void MessageListView::setEnableUserChange(bool enable)
{
    if (enable == m_enableUserChange)
        return;
    m_enableUserChange = enable;
    if (m_lastRealIndex >= 0) {
        invalidate(m_lastRealIndex);
        rebuildTops();
        settleViewport();
        m_repaint->request();
    }
}

// contextFor gives head and end to the last item alone, so only that one is laid out again.
void MessageListView::setDecoration(const QString& head, const QString& end)
{
    m_head = head;
    m_end = end;
    if (!m_messages.isEmpty()) {
        invalidate(int(m_messages.size()) - 1);
        rebuildTops();
        settleViewport();
        m_repaint->request();
    }
}

void MessageListView::setMarkdown(bool markdown)
{
    if (markdown == m_markdown)
        return;
    m_markdown = markdown;
    // The offsets were taken from the body of the old mode and need not fit the text of the other.
    clearTextSelection();
    relayoutAll();
}

void MessageListView::relayoutAll()
{
    // Nothing is taken over: the old layouts are of another mode or scheme. Heights stay as estimates.
    for (Entry& entry : m_entries) {
        entry.layout.reset();
        entry.previous.reset();
    }
    rebuildTops();
    settleViewport();
    m_repaint->request();
}

// The drag timer may still be running; dragScrollStep stops it at its next tick once m_dragging is
// false.
void MessageListView::clearTextSelection()
{
    if (m_selected.index >= 0)
        m_repaint->request();
    m_selected = {};
    m_dragging = false;
}

QString MessageListView::selectedText()
{
    if (m_selected.index < 0 || m_selected.span().isEmpty())
        return {};
    // The selected item may have lost its layout since, for instance in a resize, so it is made
    // again if needed.
    const TextBody* body = ensureLayout(m_selected.index).body();
    return body ? body->textBetween(m_selected.span()) : QString();
}

// Goes from viewport to content coordinates by adding the scroll value, then to the item by taking
// off its top, and last to the text by taking off textOrigin. An item without text gives 0.
qsizetype MessageListView::positionIn(int index, const QPoint& viewportPoint)
{
    const ItemLayout& item = ensureLayout(index);
    const QPointF local(viewportPoint.x(), viewportPoint.y() + verticalScrollBar()->value() - m_tops[index]);
    return item.body() ? item.body()->positionAt(local - item.textOrigin) : 0;
}

ItemContext MessageListView::contextFor(int index) const
{
    ItemContext context;
    context.markdown = m_markdown;
    context.live = m_options.live;
    context.phone = m_options.phone;
    context.selectMode = m_selectMode;
    context.enableUserChange = m_enableUserChange;
    // In a saved session both flags stay false, so no item there gets the last item's buttons or
    // the decoration.
    if (m_options.live) {
        context.isLast = index == int(m_messages.size()) - 1;
        context.isLastReal = index == m_lastRealIndex;
    }
    const Message& message = std::as_const(m_messages)[index];
    if (message.type == kMessageTypeSystem && message.status == MsgStatus::typing)
        if (const auto shown = m_revealed.constFind(message.generateId); shown != m_revealed.cend())
            context.revealed = *shown;
    if (context.isLast && message.type == kMessageTypeAnswer) {
        context.head = m_head;
        context.end = m_end;
    }
    return context;
}

// Makes the exact layout on demand and replaces the estimated height by the real one. It does not
// touch m_tops, so a caller that goes on to use the positions of later items must call
// rebuildTops. The reference holds until the entry is invalidated, reset or replaced.
ItemLayout& MessageListView::ensureLayout(int index)
{
    Entry& entry = m_entries[index];
    if (!entry.layout) {
        entry.layout =
            std::make_unique<ItemLayout>(layoutItem(std::as_const(m_messages)[index], contextFor(index),
                                                    viewport()->width(), m_style, entry.previous.get()));
        entry.previous.reset();
        entry.height = entry.layout->height;
    }
    return *entry.layout;
}

// A second call before the next layout changes nothing, so the old layout kept for reuse is not
// overwritten by an empty pointer.
void MessageListView::invalidate(int index)
{
    Entry& entry = m_entries[index];
    // The old height stays as the estimate: it is the best guess until laid out again.
    if (entry.layout)
        entry.previous = std::move(entry.layout);
}

// Holds one position more than there are items, the end of the last one with its gap. Heights 40
// and 80 give 10, 65 and 160. It must run after any change of heights or of the number of entries,
// before positions are read.
void MessageListView::rebuildTops()
{
    m_tops.resize(m_entries.size() + 1);
    qreal y = kTopMargin;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_tops[i] = y;
        y += m_entries[i].height + kItemGap;
    }
    m_tops[m_entries.size()] = y;
}

// Takes the gap after the last item off again and adds the bottom margin: for tops ending in 160
// that is 160 - 15 + 40 = 185.
qreal MessageListView::contentHeight() const
{
    return m_tops.empty() ? kTopMargin + kBottomMargin : m_tops.back() - kItemGap + kBottomMargin;
}

// Finds the last item that starts at or above contentY; the extra end position is left out of the
// search. With tops 10, 65 and 160, 60 gives 0 although it lies in the gap, 5 also gives 0, and
// anything past the end gives the last item. Callers that need a true hit must check the height
// themselves.
int MessageListView::indexAt(qreal contentY) const
{
    if (m_entries.empty())
        return -1;
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, contentY);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

// Two pixels of slack absorb rounding: with a maximum of 900, a value of 898 still counts. A
// conversation that fits the view is at the bottom too.
bool MessageListView::atBottom() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() + 2 >= bar->maximum();
}

void MessageListView::scrollToBottom()
{
    m_stickToBottom = true;
    settleViewport();
}

void MessageListView::scrollToItem(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    // Must be cleared first, or settling would take the view back to the end.
    m_stickToBottom = false;
    ensureLayout(index);
    rebuildTops();
    updateScrollRange();
    verticalScrollBar()->setValue(int(std::round(m_tops[index])));
    // setValue settles through scrollContentsBy only if the value changes, so the other case is
    // settled here.
    settleViewport();
}

void MessageListView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(contentHeight())) - viewport()->height()));
}

// Makes exact layouts for the items near the view, with 200 pixels to spare, and sets range and
// value to match. Setting the scroll bar calls scrollContentsBy, and m_settling keeps that from
// coming back in here or from being taken for a scroll by the user. m_tops must match m_entries on
// entry.
void MessageListView::settleViewport()
{
    if (m_settling)
        return;
    m_settling = true;
    QScrollBar* bar = verticalScrollBar();
    const qreal viewHeight = viewport()->height();
    if (m_entries.empty()) {
        updateScrollRange();
        m_settling = false;
        return;
    }
    if (m_stickToBottom) {
        // Lay out from the end upwards until the view is full, then show the end.
        qreal filled = kBottomMargin;
        for (int i = int(m_entries.size()) - 1; i >= 0 && filled < viewHeight + 200; --i) {
            filled += ensureLayout(i).height + kItemGap;
        }
        rebuildTops();
        updateScrollRange();
        bar->setValue(bar->maximum());
    } else {
        // The first visible item is the anchor, and its offset is kept while heights change. If it
        // started at 480 with the view at 500 and now starts at 540, the value becomes 560 and the
        // text stays where it was.
        const int anchor = indexAt(bar->value());
        const qreal offset = bar->value() - m_tops[anchor];
        for (int i = anchor; i < int(m_entries.size()); ++i) {
            ensureLayout(i);
            if (m_tops[i] - m_tops[anchor] > offset + viewHeight + 200)
                break;
        }
        rebuildTops();
        updateScrollRange();
        bar->setValue(int(std::round(m_tops[anchor] + offset)));
    }
    m_settling = false;
    // Reported after the guard is released, so a slot may scroll or settle again, and only when
    // the state has changed.
    const bool bottom = atBottom();
    if (bottom != m_lastAtBottom) {
        m_lastAtBottom = bottom;
        emit atBottomChanged(bottom);
    }
}

// Layouts hold for one width only. The old heights go with them, unlike in invalidate, because at
// another width the text wraps differently and a fresh estimate is the better guess.
void MessageListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const qreal width = viewport()->width();
    for (int i = 0; i < int(m_entries.size()); ++i) {
        m_entries[i].layout.reset();
        m_entries[i].height = estimateItemHeight(std::as_const(m_messages)[i], width, m_style);
    }
    rebuildTops();
    settleViewport();
}

// Only a scroll from outside settleViewport decides about sticking: reaching the end turns it on,
// leaving the end turns it off. Settling then lays out the items that have come into view.
void MessageListView::scrollContentsBy(int, int)
{
    if (!m_settling) {
        m_stickToBottom = atBottom();
        settleViewport();
    }
    m_repaint->request();
}

// In viewport coordinates, so the pill floats while the text scrolls beneath it. An empty
// rectangle means no pill, and painting, pressing and hovering all rely on that.
QRect MessageListView::stopRect() const
{
    if (!m_options.live || m_messages.isEmpty())
        return {};
    const Message& last = m_messages.constLast();
    if (last.type != kMessageTypeAnswer ||
        (last.status != MsgStatus::start && last.status != MsgStatus::waiting))
        return {};
    const int width =
        2 * kStopPadding + kStopIcon + 4 + QFontMetrics(m_style.stop).horizontalAdvance(kStopText);
    return QRect(int(answerBubbleLeft(m_options.phone)), viewport()->height() - kStopBottom - kStopHeight,
                 width, kStopHeight);
}

int MessageListView::exactLayouts() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.layout != nullptr; }));
}

// In viewport coordinates, so y is negative for an item that starts above the visible part.
QRect MessageListView::itemRect(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return {};
    ensureLayout(index);
    rebuildTops();
    const int y = int(std::round(m_tops[index])) - verticalScrollBar()->value();
    return QRect(0, y, viewport()->width(), int(std::ceil(m_entries[index].height)));
}

// The pointer goes stale at the next invalidation, resize or new list, so it should not be stored.
const ItemLayout* MessageListView::itemLayout(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return nullptr;
    return &ensureLayout(index);
}

// One tick of writing out: a text of 50 characters stands at 20, 40 and then 60, which shows all
// of it and sends typeDone. The following tick finds nothing left to reveal and stops the timer.
void MessageListView::advanceTyping()
{
    bool any = false;
    for (int i = 0; i < int(m_messages.size()); ++i) {
        const Message& message = std::as_const(m_messages)[i];
        if (message.type != kMessageTypeSystem || message.status != MsgStatus::typing)
            continue;
        int& shown = m_revealed[message.generateId];
        if (shown >= message.content.size())
            continue;
        shown += kTypingStep;
        any = true;
        invalidate(i);
        if (shown >= message.content.size())
            QTimer::singleShot(0, this, [this] { emit typeDone(); });
    }
    if (!any) {
        m_typing.stop();
        return;
    }
    rebuildTops();
    settleViewport();
    m_repaint->request();
}

// indexAt also answers for the gaps, so the height is checked here, after ensureLayout has made it
// exact. local is set only on a hit; x is not checked, so the whole row counts as the item.
std::optional<int> MessageListView::hit(const QPoint& point, QPointF* local)
{
    const qreal y = point.y() + verticalScrollBar()->value();
    const int index = indexAt(y);
    if (index < 0)
        return std::nullopt;
    ensureLayout(index);
    if (y < m_tops[index] || y > m_tops[index] + m_entries[index].height)
        return std::nullopt;
    *local = QPointF(point.x(), y - m_tops[index]);
    return index;
}

// The targets are tried from the top layer down: stop pill, selection mark, buttons, hint link,
// code copy, and last the text. Each one that fires returns at once, because its slot may change
// the list and with it the layout in use.
void MessageListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_selectMode && stopRect().contains(event->position().toPoint())) {
        emit actionTriggered(m_messages.constLast(), ItemAction::Stop);
        return;
    }
    QPointF local;
    const auto index = hit(event->position().toPoint(), &local);
    clearTextSelection();
    if (!index)
        return;
    // A copy, so the message outlives a slot that replaces the list.
    const Message message = std::as_const(m_messages)[*index];
    if (m_selectMode) {
        emit selectToggled(message);
        return;
    }
    const ItemLayout& item = ensureLayout(*index);
    for (const ItemButton& button : item.buttons) {
        if (button.rect.contains(local)) {
            emit actionTriggered(message, button.action);
            return;
        }
    }
    // The whole bubble of the hint takes the press, not just the linked word.
    if (item.bubble.contains(local) && !item.link.isEmpty()) {
        emit actionTriggered(message, ItemAction::KeyLink);
        return;
    }
    if (item.markdown) {
        if (const auto code = item.markdown->codeCopyAt(local - item.textOrigin)) {
            emit codeCopyRequested(*code);
            return;
        }
    }
    if (!item.body() || !item.bubble.contains(local))
        return;
    // A press in the text starts a selection; a link opens on release unless the pointer was dragged.
    const qsizetype position = item.body()->positionAt(local - item.textOrigin);
    // Anchor and focus are equal, so nothing is selected until the pointer moves far enough.
    m_selected = {*index, message.generateId, position, position};
    m_dragging = true;
    m_dragged = false;
    m_pressAt = event->position().toPoint();
    m_pressedLink = item.markdown ? item.markdown->linkAt(local - item.textOrigin) : QString();
    // Copying needs the keyboard focus to reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
}

// A press whose selection was cleared meanwhile has m_dragging false, so its link is not opened.
void MessageListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_dragScroll.stop();
    if (!m_dragged && !m_pressedLink.isEmpty())
        emit linkActivated(m_pressedLink);
}

// The distance is negative above the view and positive below it: y = -25 scrolls up by 25, while y
// = 700 in a view 600 high is cut from 100 to 60. The timer works from the stored pointer
// position, since a pointer held still sends no move events. The focus is read after scrolling,
// when other text lies under that point.
void MessageListView::dragScrollStep()
{
    const int beyond = m_dragAt.y() < 0 ? m_dragAt.y() : std::max(0, m_dragAt.y() - viewport()->height());
    if (!m_dragging || beyond == 0 || m_selected.index < 0) {
        m_dragScroll.stop();
        return;
    }
    // Faster the farther the pointer is beyond the edge, as text views do.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + std::clamp(beyond, -kMaxDragScrollStep, kMaxDragScrollStep));
    m_selected.focus = positionIn(m_selected.index, m_dragAt);
    m_repaint->request();
}

void MessageListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (const QString text = selectedText(); !text.isEmpty())
            emit copyRequested(text);
        // The copy key is taken even without a selection, so it does not travel on to the parent.
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void MessageListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_selectMode || event->button() != Qt::LeftButton)
        return;
    QPointF local;
    const auto index = hit(event->position().toPoint(), &local);
    if (!index)
        return;
    const Message& message = std::as_const(m_messages)[*index];
    // On the text a double click selects a word; around it, it opens the detail page.
    const ItemLayout& item = ensureLayout(*index);
    if (item.body() && item.bubble.contains(local) && item.body()->onText(local - item.textOrigin)) {
        const TextSpan word = item.body()->wordAt(item.body()->positionAt(local - item.textOrigin));
        m_selected = {*index, message.generateId, word.from, word.to};
        // Keeps the release that follows from opening the link under the word, and small moves
        // from changing the selected word.
        m_dragging = false;
        setFocus(Qt::MouseFocusReason);
        m_repaint->request();
        return;
    }
    if (message.status != MsgStatus::success)
        return;
    // A generated application is read through its buttons in the live chat.
    if (m_options.live && message.type == kMessageTypeAnswer && message.subType == kMSTACResult)
        return;
    emit detailRequested(message);
}

void MessageListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton) && m_selected.index >= 0) {
        const QPoint at = event->position().toPoint();
        // Once the drag distance is passed, the flag stays set until the next press, so moving
        // back to the start does not turn the drag into a click on a link.
        m_dragged = m_dragged || (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance();
        if (m_dragged) {
            m_dragAt = at;
            m_selected.focus = positionIn(m_selected.index, at);
            m_repaint->request();
            if (at.y() < 0 || at.y() > viewport()->height()) {
                // Called directly because start() restarts the interval: a pointer that keeps
                // moving would put the timeout off again and again.
                dragScrollStep();
                m_dragScroll.start();
            } else {
                m_dragScroll.stop();
            }
        }
        return;
    }
    QPointF local;
    const auto index = hit(event->position().toPoint(), &local);
    bool pointing = stopRect().contains(event->position().toPoint());
    if (index && !m_selectMode) {
        const ItemLayout& item = ensureLayout(*index);
        pointing = pointing || item.link.contains(local);
        for (const ItemButton& button : item.buttons)
            pointing = pointing || button.rect.contains(local);
        if (item.markdown)
            pointing = pointing || item.markdown->codeCopyAt(local - item.textOrigin) ||
                       !item.markdown->linkAt(local - item.textOrigin).isEmpty();
        // Text gets the I-beam only where nothing clickable lies under the pointer.
        if (!pointing && item.body() && item.bubble.contains(local) &&
            item.body()->onText(local - item.textOrigin)) {
            viewport()->setCursor(Qt::IBeamCursor);
            return;
        }
    }
    viewport()->setCursor(pointing || m_selectMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MessageListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_selectMode || stopRect().contains(event->pos()))
        return;
    QPointF local;
    const auto index = hit(event->pos(), &local);
    if (!index)
        return;
    const Message& message = std::as_const(m_messages)[*index];
    // An answer on its way has no menu.
    if (message.type == kMessageTypeAnswer && message.isBusy())
        return;
    emit contextMenuRequested(message, event->globalPos());
}

// Starts at the item under the top of the exposed area and ends at the first one below it, so the
// cost depends on what is visible and not on the length of the conversation. The stop pill comes
// last, to lie over the items.
void MessageListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (m_entries.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const int scroll = verticalScrollBar()->value();
    const qreal top = event->rect().top() + scroll;
    const qreal bottom = event->rect().bottom() + scroll;
    for (int i = indexAt(top); i >= 0 && i < int(m_entries.size()) && m_tops[i] <= bottom; ++i) {
        const ItemLayout& item = ensureLayout(i);
        painter.save();
        painter.translate(0, m_tops[i] - scroll);
        // The clip is given in item coordinates: an exposed top of 100 with scroll 500 and an item
        // at 550 gives 50.
        paintItem(painter, i, item, QRectF(event->rect()).translated(0, scroll - m_tops[i]));
        painter.restore();
    }
    if (const QRect stop = stopRect(); !stop.isEmpty() && !m_selectMode)
        paintStop(painter, stop);
}

void MessageListView::paintStop(QPainter& painter, const QRect& rect)
{
    // A white pill, so that it reads over the text it floats on when the user has scrolled up.
    painter.setPen(QPen(theme::tokens().menuBorder, 1));
    painter.setBrush(theme::tokens().surface);
    // Half a pixel inwards, so the one-pixel border falls on whole pixels and inside the
    // rectangle.
    const QRectF pill = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QRectF icon(rect.left() + kStopPadding, rect.center().y() - kStopIcon / 2.0 + 0.5, kStopIcon,
                      kStopIcon);
    painter.setPen(QPen(theme::tokens().danger, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(icon.adjusted(2, 2, -2, -2));
    painter.fillRect(QRectF(icon.center() - QPointF(3.5, 3.5), QSizeF(7, 7)), theme::tokens().danger);
    painter.setPen(theme::tokens().danger);
    painter.setFont(m_style.stop);
    painter.drawText(QRectF(icon.right() + 4, rect.top(), rect.right() - icon.right() - 4, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, kStopText);
}

// Expects a painter already moved to the item's top. Bubble, text and bar are drawn in this order,
// since each lies over the one before.
void MessageListView::paintItem(QPainter& painter, int index, const ItemLayout& item, const QRectF& clip)
{
    const qreal ratio = devicePixelRatioF();
    if (m_selectMode) {
        // The choice is kept by index, so the caller has to pass new indexes when the list shifts.
        const bool chosen = m_selects.contains(index);
        painter.setPen(chosen ? Qt::NoPen : QPen(theme::tokens().faint, 1.5));
        painter.setBrush(chosen ? QBrush(theme::tokens().primary) : Qt::NoBrush);
        painter.drawEllipse(item.check);
        if (chosen) {
            QPainterPath tick;
            const QRectF c = item.check;
            tick.moveTo(c.left() + c.width() * 0.27, c.top() + c.height() * 0.52);
            tick.lineTo(c.left() + c.width() * 0.44, c.top() + c.height() * 0.68);
            tick.lineTo(c.left() + c.width() * 0.74, c.top() + c.height() * 0.36);
            painter.setPen(QPen(theme::tokens().onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    }

    const bool user = item.kind == ItemLayout::Kind::User;
    const QPixmap& picture = user ? m_avatar : m_logo;
    if (!picture.isNull()) {
        if (user) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(item.avatar);
        }
        // The user's picture is drawn 40 wide on a white disc of 42, which leaves a ring of one
        // pixel; the logo fills its whole square.
        const qreal inset = user ? 1 : 0;
        const qreal diameter = item.avatar.width() - 2 * inset;
        // Cropped once per picture, size and ratio, not at every paint of every item.
        CircleCache& cache = user ? m_avatarCircle : m_logoCircle;
        if (cache.pixmap.isNull() || cache.diameter != diameter || cache.ratio != ratio) {
            cache.pixmap = circlePixmap(picture, diameter, ratio);
            cache.diameter = diameter;
            cache.ratio = ratio;
        }
        painter.drawPixmap(item.avatar.topLeft() + QPointF(inset, inset), cache.pixmap);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(item.bubbleColor);
    painter.drawRoundedRect(item.bubble, 8, 8);
    if (const TextBody* body = item.body()) {
        painter.setPen(item.textColor);
        // Other items get an empty span, so the highlight appears in one item at most.
        const TextSpan selection = index == m_selected.index ? m_selected.span() : TextSpan{};
        body->draw(&painter, item.textOrigin, clip, selection,
                   {palette().color(QPalette::Highlight), palette().color(QPalette::HighlightedText)});
    }
    if (!item.bar.isEmpty() && m_barVisible)
        painter.fillRect(item.bar, theme::tokens().textStrong);
    painter.setFont(m_style.button);
    for (const ItemButton& button : item.buttons) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kItemButtonFill);
        painter.drawRoundedRect(button.rect, button.rect.height() / 2, button.rect.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(button.rect, Qt::AlignCenter, button.label);
    }
}

} // namespace fenx::ui
