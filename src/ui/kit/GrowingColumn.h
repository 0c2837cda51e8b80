#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace fenx::ui {

// The rows of a list in a scroll area, made a batch at a time as the area is scrolled towards its end,
// so a list of any length opens at once. The rows stand in column, above a stretch that keeps a short
// list at the top.
class GrowingColumn final : public QObject {
    Q_OBJECT
public:
    // Makes the row of entry index, a child of parent.
    using MakeRow = std::function<QWidget*(qsizetype index, QWidget* parent)>;

    GrowingColumn(QScrollArea* area, QVBoxLayout* column, MakeRow makeRow, qsizetype batch = 30);

    // Drops the rows and makes them again for a list of count entries: the first batch, or the first
    // atLeast when more were shown before.
    void reset(qsizetype count, qsizetype atLeast = 0);
    // Entries with a row, from the top.
    qsizetype shown() const { return m_rows.size(); }

private:
    void add(qsizetype count);
    void growNearTheEnd();

    QScrollArea* m_area;
    QVBoxLayout* m_column;
    MakeRow m_makeRow;
    qsizetype m_batch;
    qsizetype m_count = 0;
    QList<QPointer<QWidget>> m_rows;
};

} // namespace fenx::ui
