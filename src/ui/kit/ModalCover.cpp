#include "ui/kit/ModalCover.h"

#include "ui/kit/OverlayFocus.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace fenx::ui {

ModalCover::ModalCover(QWidget* parent)
    : QWidget(parent)
    , m_keyboard(new OverlayFocus(this, [this] { dismiss(); }))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ModalCover::coverWindow(QWidget* window)
{
    setParent(window);
    window->installEventFilter(this);
    placeSheet();
    show();
    raise();
    m_keyboard->enter();
}

void ModalCover::dismiss()
{
    if (m_closed)
        return;
    m_closed = true;
    m_keyboard->leave();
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

bool ModalCover::focusNextPrevChild(bool next)
{
    return m_keyboard->focusNext(next);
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
    painter.fillRect(rect(), theme::tokens().scrim);
}

} // namespace fenx::ui
