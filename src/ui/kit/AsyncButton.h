#pragma once

#include "ui/kit/Theme.h"

#include <QColor>
#include <QPushButton>
#include <QSize>
#include <functional>
#include <qcoro/qcorotask.h>

namespace fenx::ui {

class ActivitySpinner;

// The look of a raised button.
struct ButtonStyle {
    // No background role: transparent.
    theme::Role background = nullptr;
    theme::Role foreground = nullptr;
    // Corner radius; a negative radius gives a stadium (fully rounded ends).
    int radius = -1;
    QSize minimumSize;

    // Red accent with a white label, stadium shaped; 70 × 35 at least.
    static ButtonStyle redAccent();
    // The same in the primary colour, for actions that destroy nothing.
    static ButtonStyle primary();

    // The colours of the scheme in use.
    QColor backgroundColor() const;
    QColor foregroundColor() const;
};

// A raised button that runs an asynchronous task. While the task runs the button is disabled and shows a
// spinner instead of its label, so the task cannot be started twice.
class AsyncButton final : public QPushButton {
    Q_OBJECT
public:
    // Receives the button, from which the task reaches its dialog or window.
    using Task = std::function<QCoro::Task<>(QWidget* context)>;

    AsyncButton(const QString& text, Task task, const ButtonStyle& style = ButtonStyle::redAccent(),
                QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString label() const { return m_label; }
    const ButtonStyle& buttonStyle() const { return m_style; }
    // Starts the task unless it is already running.
    QCoro::Task<> run();

signals:
    void loadingChanged(bool loading);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLoading(bool loading);
    void applyStyle();

    QString m_label;
    Task m_task;
    ButtonStyle m_style;
    ActivitySpinner* m_spinner;
    bool m_loading = false;
};

} // namespace fenx::ui
