#pragma once

#include <QAbstractScrollArea>
#include <utility>

namespace fenx::ui {

// A scroll area of rows of one fixed height that its subclass paints: the scroll range, the row at a
// height, a row's place, the rows in view and the row under the pointer. Only the rows in view are ever
// visited, so a long list costs what a short one does.
class FixedRowView : public QAbstractScrollArea {
    Q_OBJECT
protected:
    FixedRowView(int rowHeight, QWidget* parent);

    virtual int rowCount() const = 0;
    // The row at viewport height y, or -1.
    int rowAt(int y) const;
    // Where a row lies in viewport coordinates (also when out of view), or an empty rectangle.
    QRect rowPlace(int index) const;
    // The first and the last row in view; first > last when there is none.
    std::pair<int, int> rowsInView() const;
    // Call after the number of rows changed.
    void updateScrollRange();
    int hoveredRow() const { return m_hovered; }
    void trackHover(int y);
    void clearHover();

    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_rowHeight;
    int m_hovered = -1;
};

} // namespace fenx::ui
