#pragma once

#include "storage/SearchIndex.h"

#include "ui/kit/FixedRowView.h"

namespace fenx::ui {

// The results of a history search in one painted view of fixed rows: the session's title, then the
// snippet of the matching text with the matches marked. A click opens the result.
class SearchResultView final : public FixedRowView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    explicit SearchResultView(QWidget* parent = nullptr);

    // The first line of a hit's row as it is laid out: cut to what the row can show.
    static QString headingText(const SearchHit& hit);

    void setResults(const QList<SearchHit>& hits);
    const QList<SearchHit>& results() const { return m_hits; }
    QRect rowRect(int index) const;

signals:
    void opened(const fenx::SearchHit& hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int rowCount() const override { return static_cast<int>(m_hits.size()); }

    QList<SearchHit> m_hits;
};

} // namespace fenx::ui
