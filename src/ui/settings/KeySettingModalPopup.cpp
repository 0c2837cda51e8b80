/*
 * Puts the key panel on a sheet anchored to the bottom right of a modal cover. The static show
 * function is the way to open it: it builds the popup and then lays it over the top-level window
 * of the given widget. The cover base class asks sheetGeometry for the place of the sheet, and a
 * close request from the panel dismisses the popup.
 */
#include "ui/settings/KeySettingModalPopup.h"

#include "account/UserBloc.h"

#include "remote/Services.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowDragStart.h"
#include "ui/settings/KeySettingPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace fenx::ui {

namespace {

// White with rounded top corners; a press on its bare surface moves the window where there is one, and
// never reaches the cover below.
class Sheet final : public QWidget {
public:
    // Phones pass no window manager to the drag helper, as their windows are not moved by hand.
    Sheet(const Platform& platform, QWidget* parent)
        : QWidget(parent)
        , m_drag(isPhone(platform.os) ? nullptr : platform.windowManager)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = KeySettingModalPopup::kTopRadius;
        const QRectF box = rect();
        QPainterPath path;
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + r);
        // Positive angles run counterclockwise in Qt, so each arc sweeps -90 degrees to go
        // clockwise: this one from the left side to the top, the next from the top to the right
        // side. With a radius of 15 each is a quarter of a circle 30 wide.
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() + 1 - r, box.top());
        path.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right() + 1, box.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, theme::tokens().surface);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_drag.press(event);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_drag.move(event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_drag.release(event);
        event->accept();
    }

private:
    WindowDragStart m_drag;
};

} // namespace

KeySettingModalPopup::KeySettingModalPopup(UserBloc& user, AiChatBloc& chat)
{
    auto* sheetView = new Sheet(user.services().platform, this);
    setSheet(sheetView);
    m_panel = new KeySettingPanel(user, chat, true, sheetView);
    auto* layout = new QVBoxLayout(sheetView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    // The panel asks for this only on phones; elsewhere the popup stays open after a key is
    // accepted.
    connect(m_panel, &KeySettingPanel::closeRequested, this, &KeySettingModalPopup::dismiss);
}

KeySettingModalPopup* KeySettingModalPopup::show(QWidget* anchorWindow, UserBloc& user, AiChatBloc& chat)
{
    auto* popup = new KeySettingModalPopup(user, chat);
    popup->coverWindow(anchorWindow->window());
    return popup;
}

// An area of 1200 by 800 gives a sheet of 500 by 494 at (700, 306). An area only 400 wide gives a
// sheet of the full 400, starting at x = 0.
QRect KeySettingModalPopup::sheetGeometry(const QSize& area) const
{
    const int width = qMin(kSheetWidth, area.width());
    const int height = qRound(area.height() * kHeightShare);
    return QRect(area.width() - width, area.height() - height, width, height);
}

} // namespace fenx::ui
