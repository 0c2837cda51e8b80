#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fenx {
class Services;
}

namespace fenx::ui {

// The page "云端备份设置": the WebDAV folder's address, the user name and the password of the cloud
// backups. "测试连接" lists the folder with what is typed; "保存" keeps the address and user in the
// preferences and the password in the secret store.
class CloudBackupSettings final : public QWidget {
    Q_OBJECT
public:
    explicit CloudBackupSettings(Services& services, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    // What the last test or save said, as shown under the fields.
    QString note() const;

    // "测试连接": a PROPFIND of the folder as typed.
    QCoro::Task<> testConnection();
    // "保存": false, with the reason in the note, when the password cannot be kept safely.
    bool save();

signals:
    void saved();

private:
    void tell(const QString& text, bool failure);
    void paintNote();

    Services& m_services;
    QLineEdit* m_address;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_note;
    QPushButton* m_test;
    bool m_noteIsFailure = false;
};

// Opens the page as a dialog over parent; it closes on save.
void openCloudBackupSettings(Services& services, QWidget* parent);

} // namespace fenx::ui
