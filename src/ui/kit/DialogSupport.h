#pragma once

class QDialog;
class QWidget;

namespace fenx::ui {

// Closes the dialog a panel is shown in (rejected unless accepted is set); a panel shown in a plain
// window closes that window.
void closeDialogOf(QWidget* context, bool accepted = false);

// A plain white dialog with rounded corners around a panel; deleted when closed.
QDialog* plainDialog(QWidget* content, QWidget* parent);

} // namespace fenx::ui
