#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace fenx::ui {

// The one context menu of the whole program: showing a menu removes the one shown before. A menu is a
// top-level widget; a QMenu pops up at the position, any other widget appears where its builder placed
// it. A menu that hides itself (an entry picked, a click outside) is deleted later. Its entries therefore
// run after the menu has closed (addMenuEntry, AfterHandler.h): an entry that opens a modal dialog spins a
// nested event loop, which would otherwise delete the menu under its own mouse handler.
class ContextMenuController final : public QObject {
    Q_OBJECT
public:
    static ContextMenuController& instance();

    // Takes the menu over; owner identifies whose menu it is.
    void show(const QObject* owner, QWidget* menu, const QPoint& globalPosition);
    void hide();
    void hideIfOwnedBy(const QObject* owner);

    QWidget* current() const { return m_menu; }
    bool isShownBy(const QObject* owner) const { return m_menu && m_owner == owner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContextMenuController() = default;

    QPointer<QWidget> m_menu;
    const QObject* m_owner = nullptr;
};

} // namespace fenx::ui
