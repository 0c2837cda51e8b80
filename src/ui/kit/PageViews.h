#pragma once

#include <QString>

class QWidget;

namespace fenx {
class LoggingUploader;
}

namespace fenx::ui {

// Reports the views of page to the analytics service under name: a start each time it is shown, an end
// each time it is hidden, for as long as the page lives.
void reportPageViews(QWidget* page, const LoggingUploader& log, const QString& name);

} // namespace fenx::ui
