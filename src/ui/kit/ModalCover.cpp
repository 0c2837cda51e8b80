/*
 * Dims a window behind one sheet and keeps both sized to it through an event filter on that
 * window. A subclass sets the sheet before coverWindow, which places everything and shows it;
 * dismiss ends it by closing, and closing deletes the cover.
 */
#include "ui/kit/ModalCover.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace fenx::ui {

ModalCover::ModalCover(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ModalCover::coverWindow(QWidget* window)
{
    // Reparenting hides a widget, so show has to follow.
    setParent(window);
    window->installEventFilter(this);
    placeSheet();
    show();
    raise();
}

void ModalCover::dismiss()
{
    if (m_closed)
        return;
    // Set before the signal, so a receiver calling dismiss again returns at once.
    m_closed = true;
    emit dismissed();
    close();
}

void ModalCover::placeSheet()
{
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    setGeometry(0, 0, area.width(), area.height());
    if (m_sheet)
        m_sheet->setGeometry(sheetGeometry(area));
}

bool ModalCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeSheet();
    return QWidget::eventFilter(watched, event);
}

void ModalCover::mousePressEvent(QMouseEvent* event)
{
    // Presses on the sheet stay with the sheet; what arrives here is outside it.
    if (!m_sheet || !m_sheet->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

} // namespace fenx::ui
