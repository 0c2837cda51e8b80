/*
 * Stands in for the real window manager by storing the latest options and title bar state, setting
 * flags for show, focus and close, and counting drags. It leaves the widget itself alone, so a
 * test reads the fields instead of looking at the screen.
 */
#pragma once

#include "platform/HostServices.h"

namespace fenx::test {

// A window manager that records what the application asked of it.
struct FakeWindowManager final : WindowManager {
    explicit FakeWindowManager(QWidget* w)
        : w(w)
    {}
    QWidget* window() const override { return w; }
    void waitUntilReadyToShow(const WindowOptions& o, std::function<void()> ready) override
    {
        options = o;
        // Runs before this call returns, so a test needs no event loop, and the callback already
        // finds options stored.
        ready();
    }
    void setTitleBarHidden(bool hidden, bool buttons) override
    {
        titleBarHidden = hidden;
        windowButtonsVisible = buttons;
    }
    void show() override { shown = true; }
    void focus() override { focused = true; }
    void startDragging() override { ++drags; }
    void minimize() override {}
    void maximize() override {}
    void restore() override {}
    bool isMaximized() const override { return false; }
    void close() override { closed = true; }

    // Borrowed: the widget is not deleted here and must outlive its use through window().
    QWidget* w;
    WindowOptions options;
    bool titleBarHidden = false;
    bool windowButtonsVisible = true;
    bool shown = false;
    bool focused = false;
    bool closed = false;
    int drags = 0;
};

} // namespace fenx::test
