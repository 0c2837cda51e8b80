#pragma once

#include "storage/SessionPo.h"

#include "ui/kit/FixedRowView.h"

#include <QList>
#include <optional>

class QVariantAnimation;

namespace fenx::ui {

// The saved sessions in one painted view of fixed 80-pixel rows: only the rows in view are drawn, so ten
// thousand sessions open and scroll like ten. Dragging a row to the left reveals "删除" and "修改" on its
// right, together half the row wide; one row is open at a time, and a tap elsewhere or a scroll closes it.
// A right click offers the same two actions.
class SessionListView final : public FixedRowView {
    Q_OBJECT
public:
    explicit SessionListView(QWidget* parent = nullptr);

    void setSessions(const QList<SessionPo>& sessions);
    const QList<SessionPo>& sessions() const { return m_sessions; }

    // The row whose actions are shown, by session id.
    std::optional<qint64> openRow() const { return m_openId; }
    // Shows or hides a row's actions at once.
    void openActions(qint64 id);
    void closeActions();
    // Where a row and its two actions lie in viewport coordinates; empty when the row is not in view.
    QRect rowRect(int index) const;
    QRect deleteRect(int index) const;
    QRect editRect(int index) const;
    // How many rows the last paint drew.
    int paintedRows() const { return m_paintedRows; }

signals:
    void opened(const fenx::SessionPo& session);
    void editRequested(const fenx::SessionPo& session);
    void deleteRequested(const fenx::SessionPo& session);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int rowCount() const override { return static_cast<int>(m_sessions.size()); }
    int indexOf(qint64 id) const;
    int actionsWidth() const { return viewport()->width() / 2; }
    qreal offsetOf(int index) const;
    void animateOffset(qreal to);

    QList<SessionPo> m_sessions;
    std::optional<qint64> m_openId;
    qreal m_openOffset = 0; // how far the open row is pulled to the left
    QVariantAnimation* m_slide;
    // A press on a row: where, and whether it has become a horizontal drag.
    struct Press {
        QPoint at;
        int index = -1;
        qreal startOffset = 0;
        bool dragging = false;
    };
    std::optional<Press> m_press;
    int m_paintedRows = 0;
};

} // namespace fenx::ui
