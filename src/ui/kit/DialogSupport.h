#pragma once

class QDialog;
class QWidget;

namespace fenx::ui {

// Closes the dialog a panel is shown in (rejected unless accepted is set); a panel shown in a plain
// window closes that window.
void closeDialogOf(QWidget* context, bool accepted = false);

// A plain white dialog with rounded corners around a panel; deleted when closed. It dims its parent's
// window while shown (dimBehind).
QDialog* plainDialog(QWidget* content, QWidget* parent);

// While dialog is shown, the window of its parent lies under a dimmed cover, so the white dialog stands
// out from a white page.
void dimBehind(QDialog* dialog);

// A plain dialog that Escape and the window's close button leave open: only the panel closes it
// (closeDialogOf), for work the user waits for or a notice that must be answered.
QDialog* stickyDialog(QWidget* content, QWidget* parent);

} // namespace fenx::ui
