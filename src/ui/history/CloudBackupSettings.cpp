/*
 * Edits the WebDAV account used for cloud backups, tests it and stores it. The fields start from
 * the stored account, and nothing typed is kept until save succeeds. Outcomes of a test or a
 * failed save go through tell into one note under the fields, which paintNote colours by success
 * or failure and which disappears when a field is edited. A successful save emits saved, and
 * openCloudBackupSettings answers that with a notification and closes the dialog.
 */
#include "ui/history/CloudBackupSettings.h"

#include "remote/Services.h"
#include "remote/WebDavSettings.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// A server's texts shown under the fields are cut to this many characters.
constexpr int kMaxNoteLength = 300;

} // namespace

CloudBackupSettings::CloudBackupSettings(Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("cloudBackupSettings"));
    setMinimumWidth(420);
    const WebDavAccount account = loadWebDavAccount(services);

    auto* title = new QLabel(QStringLiteral("云端备份设置"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    theme::colorText(title, &theme::Tokens::textStrong);
    auto* hint = new QLabel(
        QStringLiteral("备份文件将上传到 WebDAV 文件夹。地址需为 https，本机服务可用 http。"), this);
    hint->setWordWrap(true);
    theme::colorText(hint, &theme::Tokens::textSecondary);

    m_address = new QLineEdit(account.folder, this);
    m_address->setPlaceholderText(QStringLiteral("https://dav.example.com/芬铎备份/"));
    m_user = new QLineEdit(account.user, this);
    m_user->setPlaceholderText(QStringLiteral("用户名"));
    m_password = new QLineEdit(account.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("密码"));
    auto* form = new QFormLayout;
    // The rows share one loop, so their labels get the same theme colour and the form order is
    // address, user, password.
    for (const auto& [label, field] :
         {std::pair{QStringLiteral("地址"), m_address}, std::pair{QStringLiteral("用户名"), m_user},
          std::pair{QStringLiteral("密码"), m_password}}) {
        auto* name = new QLabel(label, this);
        theme::colorText(name, &theme::Tokens::textStrong);
        form->addRow(name, field);
    }

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("cloudNote"));
    // The note can show text that came from a server. Plain text keeps Qt from detecting markup in
    // it and rendering it as rich text.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    // Being hidden is the state for "nothing to say"; note() relies on it.
    m_note->hide();
    // The note's colour is written into a style sheet, so it has to be computed again when the
    // theme changes. m_note must exist before this line, because paintNote uses it.
    theme::follow(m_note, [this] { paintNote(); });

    m_test = new QPushButton(QStringLiteral("测试连接"), this);
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* button : {m_test, saveButton, cancel})
        button->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped; the coroutine goes on by itself and checks after its wait
    // whether the page still exists.
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    // The signal is sent just for a successful save. After a failed one the dialog stays open with
    // the reason in the note, so the input can be corrected.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            emit saved();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialogOf(this); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(hint);
    column->addLayout(form);
    column->addWidget(m_note);
    column->addLayout(buttons);
    // Whatever was said no longer holds once the values change.
    for (QLineEdit* field : {m_address, m_user, m_password})
        connect(field, &QLineEdit::textEdited, m_note, &QLabel::hide);
}

// Asks isHidden and not isVisible, because isVisible is also false while the page itself is not on
// screen. After an edit the label still holds its old text, but the result here is empty.
QString CloudBackupSettings::note() const
{
    return m_note->isHidden() ? QString() : m_note->text();
}

// The flag has to be set before paintNote, which reads it. A text of 450 characters is cut to its
// first 300; a shorter one stays whole.
void CloudBackupSettings::tell(const QString& text, bool failure)
{
    m_note->setText(text.left(kMaxNoteLength));
    m_noteIsFailure = failure;
    paintNote();
    m_note->show();
}

void CloudBackupSettings::paintNote()
{
    const QColor colour = m_noteIsFailure ? theme::tokens().error : theme::tokens().success;
    m_note->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

// Lists the folder with the values as typed, without storing them, so an account can be tried
// before it is saved.
QCoro::Task<> CloudBackupSettings::testConnection()
{
    // The dialog may be closed while the request is under way. After the wait no member may be
    // touched until this pointer has been checked.
    const QPointer<CloudBackupSettings> self(this);
    // Keeps a second test from being started with the button while one is running; it is enabled
    // again when the answer arrives.
    m_test->setEnabled(false);
    tell(QStringLiteral("正在连接…"), false);
    // The client is a local of the coroutine, so it lives through the wait below.
    WebDavClient client(m_services.network, {m_address->text(), m_user->text(), m_password->text()});
    const WebDavList list = co_await client.list();
    if (!self)
        co_return;
    m_test->setEnabled(true);
    // What counts is whether a listing came back, not what it holds: an empty folder is a
    // successful connection too.
    if (list.entries)
        tell(QStringLiteral("连接成功"), false);
    else
        tell(list.failure, true);
}

// Checks the address, then stores the account. The address loses surrounding blanks, while the
// user name and password are taken exactly as typed.
bool CloudBackupSettings::save()
{
    const WebDavAccount account{m_address->text().trimmed(), m_user->text(), m_password->text()};
    // An empty address skips the check, so an account can also be saved without a folder.
    if (!account.folder.isEmpty()) {
        const QString problem = WebDavClient(m_services.network, account).addressProblem();
        if (!problem.isEmpty()) {
            tell(problem, true);
            return false;
        }
    }
    // A false result here leaves the page open, since the caller emits saved just for true.
    if (!saveWebDavAccount(m_services, account)) {
        tell(QStringLiteral("无法在系统的密钥存储中保存密码，设置未保存"), true);
        return false;
    }
    return true;
}

// The dialog's open does not block, so services must outlive the page: the page and the handler
// below both keep a reference to it.
void openCloudBackupSettings(Services& services, QWidget* parent)
{
    auto* page = new CloudBackupSettings(services);
    // The page is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    QObject::connect(page, &CloudBackupSettings::saved, page, [page, &services] {
        services.notify(Notifier::Kind::Success, QStringLiteral("已保存云端备份设置"));
        closeDialogOf(page, true);
    });
    plainDialog(page, parent)->open();
}

} // namespace fenx::ui
