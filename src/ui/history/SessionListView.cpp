/*
 * The history list, whose rows slide left to uncover a delete and an edit button. At most one row
 * is open: m_openId names it and m_openOffset says how far it is slid, and painting and hit
 * testing both go by these two. A press is stored in m_press, a move may turn it into a drag that
 * sets the offset, and the release either animates the row to an end position or is treated as a
 * click. The view changes no session itself; it emits signals with a copy of the one concerned.
 */
#include "ui/history/SessionListView.h"

#include "ui/history/SessionItem.h"
#include "ui/kit/AfterHandler.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

namespace fenx::ui {

namespace {
constexpr int kRow = SessionItem::kHeight;
// A press may wander this many pixels sideways and still count as a click.
constexpr int kDragThreshold = 8;
constexpr int kSlideMs = 180;
} // namespace

SessionListView::SessionListView(QWidget* parent)
    : FixedRowView(kRow, parent)
    , m_slide(new QVariantAnimation(this))
{
    theme::repaintOnChange(viewport());
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_openOffset = value.toReal();
        viewport()->update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // The row stays named while it slides shut, so that it is painted on its way, and is let
        // go when the slide ends at 0. After a slide that opens, the id remains.
        if (m_openOffset <= 0)
            m_openId.reset();
    });
}

void SessionListView::setSessions(const QList<SessionPo>& sessions)
{
    m_sessions = sessions;
    // The open row is known by id, not index, so it stays open when the new list has it at another
    // place and closes when it is gone.
    if (m_openId && indexOf(*m_openId) < 0)
        closeActions();
    updateScrollRange();
    clearHover();
}

int SessionListView::indexOf(qint64 id) const
{
    for (int i = 0; i < m_sessions.size(); ++i)
        if (m_sessions.at(i).id == id)
            return i;
    return -1;
}

void SessionListView::openActions(qint64 id)
{
    if (indexOf(id) < 0)
        return;
    // A slide still running would overwrite the offset set here.
    m_slide->stop();
    m_openId = id;
    m_openOffset = actionsWidth();
    viewport()->update();
}

void SessionListView::closeActions()
{
    m_slide->stop();
    m_openId.reset();
    m_openOffset = 0;
    viewport()->update();
}

void SessionListView::animateOffset(qreal to)
{
    m_slide->stop();
    // Starts from the present offset, so the row goes on from where the drag left it.
    m_slide->setStartValue(m_openOffset);
    m_slide->setEndValue(to);
    m_slide->start();
}

qreal SessionListView::offsetOf(int index) const
{
    return m_openId && index >= 0 && index < m_sessions.size() && m_sessions.at(index).id == *m_openId
               ? m_openOffset
               : 0;
}

QRect SessionListView::rowRect(int index) const
{
    const QRect row = rowPlace(index);
    // A row outside the viewport gives an empty rectangle, and deleteRect and editRect then give
    // empty ones too, which contain no point.
    return row.intersects(viewport()->rect()) ? row : QRect();
}

QRect SessionListView::deleteRect(int index) const
{
    const QRect row = rowRect(index);
    if (row.isEmpty())
        return {};
    const int width = actionsWidth() / 2;
    // The left half of the actions; editRect is the right half. With actions 160 wide and a row
    // 400 wide, delete covers x 240 to 319 and edit 320 to 399. The 1 makes up for QRect::right()
    // being the last pixel inside.
    return {row.right() + 1 - 2 * width, row.top(), width, kRow};
}

QRect SessionListView::editRect(int index) const
{
    const QRect row = rowRect(index);
    if (row.isEmpty())
        return {};
    const int width = actionsWidth() / 2;
    return {row.right() + 1 - width, row.top(), width, kRow};
}

void SessionListView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const theme::Tokens& t = theme::tokens();
    painter.fillRect(viewport()->rect(), t.surface);
    m_paintedRows = 0;
    if (m_sessions.isEmpty())
        return;
    const auto [first, last] = rowsInView();
    QFont actionFont = font();
    actionFont.setPixelSize(15);
    for (int index = first; index <= last; ++index) {
        const QRect row = rowRect(index);
        const qreal offset = offsetOf(index);
        if (offset > 0) {
            // The actions sit under the row's right end, uncovered as the row slides left.
            const QRect remove = deleteRect(index);
            const QRect edit = editRect(index);
            painter.fillRect(remove, t.danger);
            painter.fillRect(edit, t.primary);
            painter.setFont(actionFont);
            painter.setPen(t.onPrimary);
            painter.drawText(remove, Qt::AlignCenter, QStringLiteral("删除"));
            painter.drawText(edit, Qt::AlignCenter, QStringLiteral("修改"));
        }
        painter.save();
        // Moves the row alone, after the actions were painted in place, so its own background
        // covers whatever part is not yet uncovered. save and restore keep the shift from the next
        // row.
        painter.translate(-offset, 0);
        SessionItem::paint(painter, row, m_sessions.at(index), index == hoveredRow() && offset == 0);
        painter.restore();
        ++m_paintedRows;
    }
}

void SessionListView::resizeEvent(QResizeEvent* event)
{
    FixedRowView::resizeEvent(event);
    // state() is 0 when the animation is stopped. A resting open row is fitted to the actions'
    // width again, while a running slide is left to finish.
    if (m_openId && !m_slide->state())
        m_openOffset = actionsWidth();
}

void SessionListView::scrollContentsBy(int, int)
{
    // Scrolling shuts an open row at once, without a slide.
    if (m_openId)
        closeActions();
    viewport()->update();
}

void SessionListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return FixedRowView::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at.y());
    // Keeps the row's offset at the press, from which the whole drag is measured. What the press
    // means is left to the move and the release.
    m_press = Press{at, index, offsetOf(index), false};
}

void SessionListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!m_press)
        return trackHover(at.y());
    const int dx = at.x() - m_press->at.x();
    // A drag has to pass the threshold and be more sideways than upright: 10 across and 3 down
    // starts one, 10 across and 12 down does not. Once started, it stays a drag whatever the
    // direction.
    if (!m_press->dragging && m_press->index >= 0 && std::abs(dx) > kDragThreshold &&
        std::abs(dx) > std::abs(at.y() - m_press->at.y())) {
        m_press->dragging = true;
        const qint64 id = m_sessions.at(m_press->index).id;
        if (m_openId != id) {
            // Opening one row closes any other.
            closeActions();
            m_openId = id;
            // The stored offset no longer holds if the row was sliding shut at the press and
            // finished since; its id was then released, and the drag begins from 0.
            m_press->startOffset = 0;
        }
    }
    if (m_press->dragging) {
        m_slide->stop();
        // Moving left makes dx negative and the offset larger: from 0, a dx of -50 uncovers 50.
        // The clamp keeps the row between shut and the actions' full width.
        m_openOffset = std::clamp<qreal>(m_press->startOffset - dx, 0, actionsWidth());
        viewport()->update();
    }
}

void SessionListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return FixedRowView::mouseReleaseEvent(event);
    const Press press = *m_press;
    m_press.reset();
    if (press.dragging) {
        // Past a third of the actions' width the row opens, else it shuts: with 160, an offset of
        // 54 opens and 53 shuts.
        animateOffset(m_openOffset > actionsWidth() / 3.0 ? actionsWidth() : 0);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at.y());
    // A click has to end on the row it began on; otherwise it just shuts the open row.
    if (index < 0 || index != press.index)
        return closeActions();
    // A copy, because a slot may call setSessions and replace the list while the signal is being
    // handled.
    const SessionPo session = m_sessions.at(index);
    if (m_openId) {
        // Worked out before closeActions clears the state it reads. The button rectangles depend
        // on the row's place alone, so they can still be tested afterwards.
        const bool actionsOfThisRow = *m_openId == session.id && m_openOffset > 0;
        closeActions();
        if (actionsOfThisRow && deleteRect(index).contains(at))
            emit deleteRequested(session);
        else if (actionsOfThisRow && editRect(index).contains(at))
            emit editRequested(session);
        // While a row is open, a click shuts it and may trigger its action, but opens no session.
        return;
    }
    emit opened(session);
}

void SessionListView::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = rowAt(viewport()->mapFrom(this, event->pos()).y());
    if (index < 0)
        return;
    closeActions();
    // The entries capture this copy, as the list may have changed by the time one is chosen.
    const SessionPo session = m_sessions.at(index);
    auto* menu = new QMenu;
    addMenuEntry(menu, QStringLiteral("修改"), this, [this, session] { emit editRequested(session); });
    addMenuEntry(menu, QStringLiteral("删除"), this, [this, session] { emit deleteRequested(session); });
    ContextMenuController::instance().show(this, menu, event->globalPos());
}

} // namespace fenx::ui
