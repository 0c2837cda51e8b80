#include "MainWindow.h"

namespace fenx::runner {

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("芬铎"));
    // Large enough for the chat layout until the application sets its own size.
    resize(900, 660);
}

} // namespace fenx::runner
