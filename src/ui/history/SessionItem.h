#pragma once

#include "storage/SessionPo.h"

#include <QRect>

class QPainter;

namespace fenx::ui {

// One row of the history list, 80 high: the title in bold on one line and the date at the right, below
// it the preview line in grey (at most two lines, "暂无消息" when there is none).
struct SessionItem {
    static constexpr int kHeight = 80;

    // The texts the row lays out: cut to what it can show (PlainLabel.h), however long the stored ones.
    static QString titleText(const SessionPo& session);
    static QString previewText(const SessionPo& session);
    static void paint(QPainter& painter, const QRect& rect, const SessionPo& session, bool hovered);
};

} // namespace fenx::ui
