#pragma once

#include <QApplication>
#include <QWidget>

namespace fenx::test {

// A panel of type T whose dialog is on screen (closed dialogs linger, hidden, until deleted).
template <typename T>
T* openPanel()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* panel : top->findChildren<T*>())
            if (panel->window()->isVisible())
                return panel;
    return nullptr;
}

} // namespace fenx::test
