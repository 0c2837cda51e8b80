#pragma once

#include "ui/kit/ToastQueue.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPropertyAnimation;
namespace fenx {
class Clock;
class ClockTimer;
} // namespace fenx

namespace fenx::ui {

// Short notices over the whole window: centred, faded in and out in 250 ms, shown for a number of
// seconds. A notice is a window of its own above the program's windows, so a sheet, a page being pushed
// or a dialog never covers it; notices that come together are shown in turn (ToastQueue).
class Toast final : public QWidget {
    Q_OBJECT
public:
    // The window the notices appear over, and the clock their time is counted on; toasts shown before a
    // host exists are printed only.
    static void setHost(QWidget* host, std::shared_ptr<Clock> clock);
    static Toast* current();

    static void toast(const QString& text, const QColor& color, double seconds = 2);
    static void success(const QString& text) { toast(text, successColor()); }
    static void error(const QString& text) { toast(text, errorColor()); }
    static void warning(const QString& text) { toast(text, warningColor()); }
    static void successD(const QString& text, double seconds) { toast(text, successColor(), seconds); }
    // The fixed notice shown while the browser downloads a new version.
    static void successLong(const QString& officialWebsite);

    static QColor successColor();
    static QColor errorColor();
    static QColor warningColor();

    QString text() const;
    QColor color() const { return m_color; }
    // How many notices wait for this one to end.
    int waiting() const { return m_queue.waiting(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Toast(QWidget* host, std::shared_ptr<Clock> clock);
    void offer(const ToastQueue::Notice& notice);
    void display(const ToastQueue::Notice& notice);
    void scheduleEnd();
    void end();
    void place();
    void fadeTo(qreal opacity);

    QPointer<QWidget> m_host;
    QLabel* m_label;
    QColor m_color;
    std::shared_ptr<Clock> m_clock;
    ClockTimer* m_timer;
    ToastQueue m_queue;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace fenx::ui
