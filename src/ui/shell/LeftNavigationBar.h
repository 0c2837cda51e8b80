#pragma once

#include "ui/kit/DragSurface.h"

#include <QIcon>
#include <QList>

class QToolButton;
class QVBoxLayout;

namespace fenx {
class UserBloc;
}

namespace fenx::ui {

// The narrow blue bar at the desktop window's left: the user's avatar, then one tile per page. It
// moves the window when dragged.
class LeftNavigationBar final : public DragSurface {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        QString icon; // an icon name of the application's set
    };

    LeftNavigationBar(UserBloc& user, const QList<Entry>& entries, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int index);
    QToolButton* tile(int index) const { return m_tiles.value(index); }

signals:
    // An unselected tile was tapped.
    void entryTapped(int index);

private:
    QList<QToolButton*> m_tiles;
    int m_current = 0;
};

} // namespace fenx::ui
