#pragma once

#include "platform/HostServices.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace fenx::ui {

// Minimise, maximise-or-restore and close for the frameless desktop window, through the host's window
// manager. The middle button shows the restore image while the window is maximised.
class WindowButtons final : public QWidget {
    Q_OBJECT
public:
    explicit WindowButtons(std::shared_ptr<WindowManager> windowManager, QWidget* parent = nullptr);

    QToolButton* minimizeButton() const { return m_minimize; }
    QToolButton* maximizeButton() const { return m_maximize; }
    QToolButton* closeButton() const { return m_close; }
    // "maximize" or "restore": the image the middle button shows.
    QString maximizeImage() const { return m_maximizeImage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    WindowManager* windowManager() const { return m_windowManager.get(); }

    std::shared_ptr<WindowManager> m_windowManager;

    QToolButton* m_minimize;
    QToolButton* m_maximize;
    QToolButton* m_close;
    QString m_maximizeImage;
    QPointer<QWidget> m_watched;
};

} // namespace fenx::ui
