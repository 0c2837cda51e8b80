#pragma once

#include <QWidget>
#include <functional>

class QDialog;
class QNetworkAccessManager;
class QPushButton;

namespace fenx::ui {

// What the service tells every user: a title, a text or a picture (the dudo guide), and one button
// that closes the dialog after running its action.
class NoticePanel final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString text;
        // A picture address instead of the text; loaded over network, at most 1200 px on its long side.
        QString pictureUrl;
        QNetworkAccessManager* network = nullptr;
        QString buttonText = QStringLiteral("确定");
        std::function<void()> onClose;
    };

    explicit NoticePanel(Options options, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button;
};

// Shows a notice in a modal dialog over parent's window that stays until its button is pressed.
QDialog* showNotice(NoticePanel::Options options, QWidget* parent);

} // namespace fenx::ui
