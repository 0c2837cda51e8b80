#pragma once

#include "ui/kit/AsyncButton.h"

#include <QWidget>

class QPushButton;

class QNetworkAccessManager;

namespace fenx::ui {

// The confirmation panel the screens show inside a plain dialog: a warning icon with a title, a text,
// and a row of "取消", the confirm button and an optional second action. As a picture panel (isImage) it
// shows the picture at the address message and a single full-width button.
class MessagePanel final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        // The text, or the picture address when isImage is set.
        QString message;
        QString confirmText;
        AsyncButton::Task onConfirm;
        // The second action, shown only when both are given.
        QString otherText;
        AsyncButton::Task otherTask;
        bool isImage = false;
        // The phone layout: full width at the bottom.
        bool phone = false;
        // Where a picture named by an address is downloaded from; none loads no such picture.
        QNetworkAccessManager* network = nullptr;
    };

    explicit MessagePanel(const Options& options, QWidget* parent = nullptr);

    AsyncButton* confirmButton() const { return m_confirm; }
    AsyncButton* otherButton() const { return m_other; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    AsyncButton* m_confirm = nullptr;
    AsyncButton* m_other = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace fenx::ui
