#pragma once

#include <QWidget>

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class KeySettingPanel;

// The key panel in a white sheet at the bottom right of the window, 500 wide and 61.8 % of the window
// high, over a dimmed cover; a press on the cover closes it. On desktop the sheet moves the window.
class KeySettingModalPopup final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSheetWidth = 500;
    static constexpr double kHeightShare = 0.618;
    static constexpr int kTopRadius = 15;

    // Opens the popup over the window of anchorWindow; it deletes itself when closed.
    static KeySettingModalPopup* show(QWidget* anchorWindow, UserBloc& user, AiChatBloc& chat);
    using QWidget::show;

    QWidget* sheet() const { return m_sheet; }
    KeySettingPanel* panel() const { return m_panel; }

public slots:
    void dismiss();

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KeySettingModalPopup(UserBloc& user, AiChatBloc& chat, QWidget* window);
    void placeSheet();

    QWidget* m_sheet;
    KeySettingPanel* m_panel;
    bool m_closed = false;
};

} // namespace fenx::ui
