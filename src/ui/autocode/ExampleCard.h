#pragma once

#include "remote/AutoCodeExampleModel.h"
#include "ui/autocode/ExampleActions.h"

#include <QWidget>
#include <optional>

class QPushButton;
class QVariantAnimation;

namespace fenx::ui {

// One gallery entry: a card with rounded corners (the title, "法术咒语" and the prompt) that slides left
// under a drag to reveal the entry's action buttons behind it, and offers the same actions on a right
// click. Tapping the title or the prompt reports it.
class ExampleCard final : public QWidget {
    Q_OBJECT
public:
    // revealedShare: how much of the width the actions take once revealed.
    ExampleCard(AutoCodeExample example, QList<ExampleAction> actions, double revealedShare,
                QWidget* parent = nullptr);

    const AutoCodeExample& example() const { return m_example; }
    // Whether its actions are revealed (or being revealed).
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QPushButton* actionButton(ExampleAction action) const;
    QWidget* titleArea() const { return m_title; }
    QWidget* promptArea() const { return m_prompt; }

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

signals:
    void actionChosen(const fenx::AutoCodeExample& example, fenx::ui::ExampleAction action);
    void titleTapped(const fenx::AutoCodeExample& example);
    void promptTapped(const fenx::AutoCodeExample& example);
    // Its actions were revealed (the others close theirs).
    void opened(fenx::ui::ExampleCard* card);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int revealedWidth() const;
    void place();
    void slideTo(int offset);

    AutoCodeExample m_example;
    QList<ExampleAction> m_actions;
    double m_revealedShare;
    QWidget* m_actionRow;
    QList<QPushButton*> m_buttons;
    QWidget* m_front;
    QWidget* m_title;
    QWidget* m_prompt;
    int m_offset = 0;
    bool m_open = false;
    std::optional<int> m_pressX; // where a press began, on any screen
    int m_pressOffset = 0;
    bool m_dragged = false;
    QVariantAnimation* m_slide;
};

} // namespace fenx::ui
