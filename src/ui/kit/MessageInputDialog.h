#pragma once

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace fenx::ui {

class AsyncButton;

// A one-line text input with a title, an optional message, "取消" and "确定", shown inside a plain dialog
// by its callers. "确定" hands the text to onSave as it is; closing the dialog is up to onSave.
class MessageInputDialog final : public QWidget {
    Q_OBJECT
public:
    // Receives the panel (to reach its dialog) and the entered text.
    using OnSave = std::function<QCoro::Task<>(QWidget* context, QString text)>;

    struct Options {
        QString title;
        QString message;
        QString initialText;
        QString hintText;
        OnSave onSave;
        // The phone layout.
        bool phone = false;
    };

    // Wraps a callback that finishes at once.
    static OnSave immediate(std::function<void(QWidget* context, const QString& text)> onSave);

    explicit MessageInputDialog(const Options& options, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    AsyncButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLineEdit* m_field;
    AsyncButton* m_save;
    QPushButton* m_cancel;
};

} // namespace fenx::ui
