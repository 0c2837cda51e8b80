#pragma once

#include "ui/kit/ModalCover.h"

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class KeySettingPanel;

// The key panel in a white sheet at the bottom right of the window, 500 wide and 61.8 % of the window
// high, over a dimmed cover; a press on the cover closes it. On desktop the sheet moves the window.
class KeySettingModalPopup final : public ModalCover {
    Q_OBJECT
public:
    static constexpr int kSheetWidth = 500;
    static constexpr double kHeightShare = 0.618;
    static constexpr int kTopRadius = 15;

    // Opens the popup over the window of anchorWindow; it deletes itself when closed.
    static KeySettingModalPopup* show(QWidget* anchorWindow, UserBloc& user, AiChatBloc& chat);
    using QWidget::show;

    KeySettingPanel* panel() const { return m_panel; }

protected:
    QRect sheetGeometry(const QSize& area) const override;

private:
    KeySettingModalPopup(UserBloc& user, AiChatBloc& chat);

    KeySettingPanel* m_panel;
};

} // namespace fenx::ui
