#pragma once

#include <QWidget>

namespace fenx::runner {

// The one top-level window. It is created hidden and stays so until the application shows it; the
// application draws its own title area, so the window has no system frame.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow();
};

} // namespace fenx::runner
