#pragma once

class QString;
class QWidget;

namespace fenx::ui {

// The layout of the loading and error views: top (the spinner or the button) above the grey note, 10
// apart, centred in view.
void layOutStateView(QWidget* view, QWidget* top, const QString& note);

} // namespace fenx::ui
