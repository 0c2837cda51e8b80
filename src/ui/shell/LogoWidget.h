#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace fenx::ui {

// The splash content: the logo in a circle, the slogan, and after a failed start the repair button.
class LogoWidget final : public QWidget {
    Q_OBJECT
public:
    explicit LogoWidget(QWidget* parent = nullptr);

    // Shows or hides the repair button; reason, when given, says briefly what went wrong.
    void setStartFailed(bool failed, const QString& reason = {});
    QPushButton* repairButton() const { return m_repair; }

signals:
    void repairRequested();

private:
    QPushButton* m_repair;
    QLabel* m_reason;
};

} // namespace fenx::ui
