#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace fenx::ui {

// The splash content: the logo in a circle, the slogan, and after a failed start the repair offer: the
// restore from an automatic snapshot first when there is a good one, then the repair button.
class LogoWidget final : public QWidget {
    Q_OBJECT
public:
    explicit LogoWidget(QWidget* parent = nullptr);

    // Shows or hides the repair offer; reason, when given, says briefly what went wrong; snapshotTakenAt,
    // when given, when the snapshot was taken that the restore button offers.
    void setStartFailed(bool failed, const QString& reason = {}, const QString& snapshotTakenAt = {});
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* repairButton() const { return m_repair; }

signals:
    void restoreRequested();
    void repairRequested();

private:
    QPushButton* m_restore;
    QPushButton* m_repair;
    QLabel* m_reason;
};

} // namespace fenx::ui
