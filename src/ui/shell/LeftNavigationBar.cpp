/*
 * Builds a fixed-width column of checkable tiles from a list of entries and reports taps by
 * position. A tap on an unselected tile just emits entryTapped; the selection moves when the owner
 * answers with setCurrent, which rewrites the checked state of the tiles from the index it gets.
 * The tiles are built once in the constructor, so an entry's place in the list stays its index.
 */
#include "ui/shell/LeftNavigationBar.h"

#include "account/UserBloc.h"

#include "remote/Services.h"

#include "ui/kit/AuthUserAvatar.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// Tile width plus the column's side margins: 50 + 2 * 5 = 60. Change the three together.
constexpr int kBarWidth = 60;
constexpr int kTileSize = 50;

} // namespace

LeftNavigationBar::LeftNavigationBar(UserBloc& user, const QList<Entry>& entries, QWidget* parent)
    : DragSurface(user.services().platform.windowManager, parent)
{
    setFixedWidth(kBarWidth);
    theme::windowColor(this, &theme::Tokens::primary);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 16, 5, 16);
    column->setSpacing(10);
    column->addWidget(new AuthUserAvatar(user, 40, this), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    for (int index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries.at(index);
        auto* tile = new QToolButton(this);
        tile->setObjectName(QStringLiteral("tile%1").arg(index));
        tile->setText(entry.label);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setFixedSize(kTileSize, kTileSize);
        tile->setIconSize(QSize(22, 22));
        tile->setCursor(Qt::PointingHandCursor);
        // The icon holds two pixmaps so that Qt swaps them with the checked state: full white when
        // checked (On), translucent white otherwise (Off).
        QIcon icon;
        icon.addPixmap(iconPixmap(entry.icon, Qt::white, 22, devicePixelRatioF()), QIcon::Normal, QIcon::On);
        icon.addPixmap(iconPixmap(entry.icon, QColor(255, 255, 255, 170), 22, devicePixelRatioF()),
                       QIcon::Normal, QIcon::Off);
        tile->setIcon(icon);
        tile->setCheckable(true);
        tile->setStyleSheet(QStringLiteral(
            "QToolButton { color: rgba(255,255,255,170); background: transparent; border: none;"
            " border-radius: 8px; font-size: 12px; padding-top: 4px; }"
            "QToolButton:hover { color: rgba(255,255,255,220); background: rgba(255,255,255,30); }"
            "QToolButton:checked { color: white; background: rgba(255,255,255,56); }"
            // Reached with Tab (never by a click): the keyboard's place must show on the blue bar.
            "QToolButton:focus { border: 1px solid white; }"));
        connect(tile, &QToolButton::clicked, this, [this, index] {
            // The selected tile ignores taps.
            if (index == m_current) {
                // Qt toggles a checkable button before it emits clicked, so this tap has just
                // unchecked the selected tile; check it again.
                m_tiles.at(index)->setChecked(true);
                return;
            }
            // m_current is still the old index here. Qt has already checked the tapped tile, so
            // two tiles look selected until setCurrent runs.
            emit entryTapped(index);
        });
        m_tiles.append(tile);
        column->addWidget(tile, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    setCurrent(0);
}

void LeftNavigationBar::setCurrent(int index)
{
    // An index outside the list leaves no tile checked. setChecked does not emit clicked, so
    // calling this from an entryTapped handler cannot loop.
    m_current = index;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setChecked(i == index);
}

} // namespace fenx::ui
