#pragma once

#include "ui/kit/ModalCover.h"
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace fenx::ui {

// One action of the sheet: a label (or a ready-made view in its place) and the task it runs.
struct AsyncItem {
    std::function<QCoro::Task<>()> task;
    QString text;
    // Replaces the label when given; the sheet takes it over.
    QWidget* view = nullptr;
};

// How the sheet sits on the window: across it (maxWidth 0) or centred at most maxWidth wide, with its top
// corners rounded by topRadius.
struct SheetShape {
    int maxWidth = 0;
    int topRadius = 0;
};

// A white sheet along the bottom of the window listing actions, with a "取消" row below them. Choosing an
// action first closes the sheet, then runs the action once the row's handler has returned
// (runAfterHandler), so a screen the action opens appears over the caller and not over the sheet, and a
// dialog it opens cannot delete the sheet under the row's handler.
class AsyncPopPicker final : public ModalCover {
    Q_OBJECT
public:
    // messageView, when given, takes the place of message above the actions.
    AsyncPopPicker(QList<AsyncItem> items, const QString& message = {}, QWidget* messageView = nullptr,
                   SheetShape shape = {});

    // Shows a picker over the window of host: a dimmed cover that closes it on a tap, the sheet at the
    // bottom. The picker deletes itself when closed.
    static AsyncPopPicker* showOver(QWidget* host, QList<AsyncItem> items, const QString& message = {},
                                    QWidget* messageView = nullptr, SheetShape shape = {});

    // Closes the sheet, then runs the item's task on a later turn of the event loop.
    void choose(int index);

protected:
    QRect sheetGeometry(const QSize& area) const override;

private:
    QList<AsyncItem> m_items;
    SheetShape m_shape;
};

} // namespace fenx::ui
