#pragma once

#include <QDialog>
#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace fenx::ui {

class ActivitySpinner;

// A confirmation dialog whose "确定" runs an asynchronous action and closes the dialog only when the action
// answers true; on false it stays open for another try. "取消" closes it at any time with the result
// false.
class AlertConformDialog final : public QDialog {
    Q_OBJECT
public:
    using OnConfirm = std::function<QCoro::Task<bool>()>;

    AlertConformDialog(const QString& title, const QString& msg, OnConfirm onConfirm,
                       QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> confirm();
    void setLoading(bool loading);

    OnConfirm m_onConfirm;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    ActivitySpinner* m_spinner;
    bool m_loading = false;
};

} // namespace fenx::ui
