#pragma once

#include <QWidget>

class QDialog;
class QLabel;

namespace fenx::ui {

class ProgressBar;

// A panel for long work the user waits for: a title, a line of text, a bar and the share done in per
// cent. It has no buttons; shown by showProgress, it cannot be closed by the user.
class ProgressPanel final : public QWidget {
    Q_OBJECT
public:
    ProgressPanel(const QString& title, const QString& text, QWidget* parent = nullptr);

    // share from 0 to 1; the bar never goes back.
    void setShare(double share);
    double share() const;

private:
    ProgressBar* m_bar;
    QLabel* m_percent;
};

// Shows panel in a modal dialog over parent's window that Escape and the window's close button leave
// open; closeDialogOf(panel) closes it.
QDialog* showProgress(ProgressPanel* panel, QWidget* parent);

} // namespace fenx::ui
