/*
 * Lays out a back button, a title, a stretch and the actions in one row, followed by window
 * buttons when there is a window manager. Those buttons start hidden, and each resize or show
 * event decides again whether they appear, from where the bar lies in its window.
 */
#include "ui/kit/CustomAppBar.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace fenx::ui {

CustomAppBar::CustomAppBar(std::shared_ptr<WindowManager> windowManager, const QString& title,
                           QWidget* parent)
    : DragSurface(windowManager, parent)
    , m_back(new QToolButton(this))
    , m_title(plainLabel(title, this))
    , m_layout(new QHBoxLayout(this))
{
    setFixedHeight(56);
    theme::windowColor(this, &theme::Tokens::surface);

    m_back->setObjectName(QStringLiteral("back"));
    m_back->setText(QStringLiteral("←"));
    QFont backFont = m_back->font();
    backFont.setPixelSize(24);
    m_back->setFont(backFont);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    // The navigator is looked up at the click, so the bar can be built before it is placed in a
    // page. Without a navigator the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pop();
    });
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);

    m_layout->setContentsMargins(8, 0, 8, 0);
    m_layout->addWidget(m_back);
    m_layout->addWidget(m_title);
    m_layout->addStretch();
    if (windowManager) {
        m_windowButtons = new WindowButtons(std::move(windowManager), this);
        m_windowButtons->hide();
        m_layout->addSpacing(8);
        m_layout->addWidget(m_windowButtons);
    }
}

// Actions keep the order in which they are added. With window buttons the row ends in a spacing
// and the buttons, so count() - 2 is the place before that spacing: back, title, stretch, spacing
// and buttons make 5 items, the first action goes to index 3 and the next to 4.
void CustomAppBar::addAction(QWidget* action)
{
    // Actions go before the window buttons.
    m_layout->insertWidget(m_windowButtons ? m_layout->count() - 2 : m_layout->count(), action);
}

void CustomAppBar::resizeEvent(QResizeEvent* event)
{
    DragSurface::resizeEvent(event);
    showWindowButtonsAtTheWindowsCorner();
}

void CustomAppBar::showEvent(QShowEvent* event)
{
    DragSurface::showEvent(event);
    showWindowButtonsAtTheWindowsCorner();
}

void CustomAppBar::showWindowButtonsAtTheWindowsCorner()
{
    if (!m_windowButtons)
        return;
    // Inside the home shell the bar sits under the top bar, which holds the window's buttons already.
    const QPoint topRight = mapTo(window(), rect().topRight());
    // rect().topRight() is the last pixel inside the bar, hence the - 1: in a window 800 wide the
    // bar must end at x = 799.
    m_windowButtons->setVisible(topRight.y() == 0 && topRight.x() == window()->width() - 1);
}

} // namespace fenx::ui
