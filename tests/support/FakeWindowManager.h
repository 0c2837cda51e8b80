/*
 * Lets start-up and window code run without a desktop: requests are stored in public fields for a
 * test to read, and the window, placement and screens come from fields the test can set
 * beforehand.
 */
#pragma once

#include "platform/HostServices.h"

namespace fenx::test {

// A window manager that records what the application asked of it, over screens and a place set
// beforehand.
struct FakeWindowManager final : WindowManager {
    explicit FakeWindowManager(QWidget* w)
        : w(w)
    {}
    QWidget* window() const override { return w; }
    void waitUntilReadyToShow(const WindowOptions& o, std::function<void()> ready) override
    {
        // The options are stored first, then ready() runs before this returns, so a caller sees
        // its callback finish within the call.
        options = o;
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
    void maximize() override { maximized = true; }
    void restore() override {}
    // Stays false even after maximize(), which leaves its trace in the maximized field alone.
    bool isMaximized() const override { return false; }
    void close() override { closed = true; }
    WindowPlacement placement() const override { return place; }
    QList<QRect> screenAreas() const override { return screens; }

    // Not owned; nothing here deletes it.
    QWidget* w;
    WindowOptions options;
    bool titleBarHidden = false;
    bool windowButtonsVisible = true;
    bool shown = false;
    bool maximized = false; // shown maximised
    bool focused = false;
    bool closed = false;
    int drags = 0;
    WindowPlacement place;
    QList<QRect> screens{QRect(0, 0, 1440, 900)};
};

} // namespace fenx::test
