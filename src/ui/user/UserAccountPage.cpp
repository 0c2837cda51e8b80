/*
 * Shows the avatar, name and balance rows above the sign-out and delete buttons, and leads each
 * action to a sheet, a page or a confirmation dialog. The constructor builds the widgets, then
 * listens to the user state and fills the labels through showUser. A new avatar passes from the
 * sheet through the file picker to the crop page, and a new name through its own page; both are
 * written to the shared user state, from which this page takes its texts. The two exits run from
 * their dialogs on copies of the holders.
 */
#include "ui/user/UserAccountPage.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/AsyncPopPicker.h"
#include "ui/kit/AuthUserAvatar.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/kit/Theme.h"
#include "ui/user/AccountExit.h"
#include "ui/user/ClipImagePage.h"
#include "ui/user/UserChangeNamePage.h"
#include "ui/user/UserPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// Builds the common part of a row: the label on the left, then a stretch. Widgets the caller adds
// to the returned layout therefore end up at the right edge, in the order they are added.
QHBoxLayout* rowLine(QFrame* row, int height, const QString& label)
{
    row->setFixedHeight(height);
    // The rule has no selector, so Qt applies the surface colour to the row's children as well.
    theme::followStyleSheet(
        row, [] { return QStringLiteral("background: %1;").arg(theme::tokens().surface.name()); });
    row->setAutoFillBackground(true);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 14, 0);
    line->setSpacing(10);
    line->addWidget(textLabel(label, 16, &theme::Tokens::textStrong, false, row));
    line->addStretch();
    return line;
}

void openDialog(QWidget* from, const QString& title, const QString& text,
                AlertConformDialog::OnConfirm confirm)
{
    auto* dialog = new AlertConformDialog(title, text, std::move(confirm), from);
    // open() returns at once instead of waiting for an answer, so nothing here could delete the
    // dialog afterwards; the attribute has it deleted when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

// Members are initialised in the order the class declares them, so m_nameRow must stay declared
// before m_name, which takes it as its parent. m_signOut starts as null because its button is made
// in the body, once the operating system has been read.
UserAccountPage::UserAccountPage(UserHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_avatarRow(new TapArea(this))
    , m_nameRow(new TapArea(this))
    , m_name(textLabel(QString(), 16, &theme::Tokens::textSecondary, false, m_nameRow))
    , m_coins(textLabel(QString(), 16, &theme::Tokens::textSecondary, false, this))
    , m_signOut(nullptr)
    , m_delete(new QPushButton(QStringLiteral("删除账号"), this))
{
    reportPageViews(this, m_holders.user.services().logging, umeng::kMyInfoPage);
    Services& services = m_holders.user.services();
    const OperatingSystem os = services.platform.os;
    theme::fillBackground(this, theme::pageRole(isPhone(os)));

    QHBoxLayout* avatarLine = rowLine(m_avatarRow, 64, QStringLiteral("头像"));
    // The avatar widget is given the user state itself; showUser sets only the name and the
    // balance.
    avatarLine->addWidget(new AuthUserAvatar(m_holders.user, 50, m_avatarRow));
    avatarLine->addWidget(nextArrow(m_avatarRow));
    connect(m_avatarRow, &TapArea::tapped, this, &UserAccountPage::changeAvatar);

    QHBoxLayout* nameLine = rowLine(m_nameRow, 54, QStringLiteral("昵称"));
    nameLine->addWidget(m_name);
    nameLine->addWidget(nextArrow(m_nameRow));
    connect(m_nameRow, &TapArea::tapped, this, &UserAccountPage::changeName);

    // A plain frame instead of a TapArea: the balance is only displayed, so the row has neither a
    // tap handler nor an arrow.
    auto* coinRow = new QFrame(this);
    QHBoxLayout* coinLine = rowLine(coinRow, 54, QStringLiteral("铎值"));
    // m_coins was created with the page as its parent; adding it to this layout moves it under
    // coinRow.
    coinLine->addWidget(m_coins);

    m_signOut = wideButton(QStringLiteral("退出登录"), &theme::Tokens::error, os, this);
    connect(m_signOut, &QPushButton::clicked, this, &UserAccountPage::confirmSignOut);

    QFont deleteFont = m_delete->font();
    deleteFont.setPixelSize(16);
    deleteFont.setBold(true);
    m_delete->setFont(deleteFont);
    m_delete->setFixedHeight(54);
    m_delete->setFlat(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(m_delete, [] {
        return QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
            .arg(theme::tokens().textSecondary.name());
    });
    connect(m_delete, &QPushButton::clicked, this, &UserAccountPage::confirmDelete);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppBar(services.platform.windowManager, QStringLiteral("账号资料"), this));
    column->addWidget(new Hairline(this));
    column->addWidget(m_avatarRow);
    column->addWidget(new Hairline(this));
    column->addWidget(m_nameRow);
    column->addWidget(new Hairline(this));
    column->addWidget(coinRow);
    column->addSpacing(40);
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addStretch();

    m_holders.user.listen(this, [this](const UserState&) { showUser(); });
    // Fills the labels right away, so they do not depend on a later change of the state. It needs
    // m_name and m_coins, which exist by now.
    showUser();
}

// Without a signed-in user the name is empty and the balance 0. Otherwise the two balances are
// shown as one sum: coin 30 and coinVip 12 give 42.
void UserAccountPage::showUser()
{
    const std::optional<UserPerformance>& performance = m_holders.user.state().performance;
    setPlainText(m_name, performance ? performance->username : QString());
    m_coins->setText(QString::number(performance ? performance->coin + performance->coinVip : 0));
}

void UserAccountPage::changeAvatar()
{
    m_holders.user.services().logging.onEvent(umeng::kSetAvatar, umeng::kMyInfoPage);
    auto* message = textLabel(QStringLiteral("当前版本头像更换只对本地有效"), 14,
                              &theme::Tokens::textSecondary, false, nullptr);
    message->setAlignment(Qt::AlignCenter);
    message->setContentsMargins(0, 14, 0, 14);
    // The sheet's task may start after the page has closed, so it captures a QPointer instead of
    // this.
    const QPointer<UserAccountPage> self(this);
    AsyncItem change;
    change.text = QStringLiteral("更换头像");
    change.task = [self]() -> QCoro::Task<> {
        if (self)
            self->pickAvatar();
        // Makes the lambda a coroutine. pickAvatar is an ordinary call, so without this statement
        // the body would have no co_ keyword and would return no task.
        co_return;
    };
    AsyncPopPicker::showOver(this, {change}, QString(), message);
}

void UserAccountPage::pickAvatar()
{
    // A platform may come without a file picker; the user then gets a warning and the avatar stays
    // as it is.
    const auto& picker = m_holders.user.services().platform.filePicker;
    if (!picker) {
        m_holders.user.services().notify(Notifier::Kind::Warning,
                                         QStringLiteral("当前应用没有文件读写权限，请先在权限管理中允许!"));
        return;
    }
    // The page may close while the picker's dialog is open.
    const QPointer<UserAccountPage> self(this);
    const std::optional<QString> file = picker->pickOpenFile(
        QStringLiteral("更换头像"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("webp"), QStringLiteral("bmp"), QStringLiteral("gif")});
    // Ends quietly when no file was chosen or the page is gone. The test of self has to come
    // before Navigator::of(this), which would otherwise be given a destroyed page.
    if (!file || !self)
        return;
    // Nothing is awaited from the crop page: it writes the new avatar into the same user state by
    // itself.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(NoAnimRouter(new ClipImagePage(m_holders.user, *file)));
}

void UserAccountPage::changeName()
{
    m_holders.user.services().logging.onEvent(umeng::kSetName, umeng::kMyInfoPage);
    // Read at the moment of the tap, so the field starts with the name then in the user state, or
    // empty when there is no signed-in user.
    const std::optional<UserPerformance>& performance = m_holders.user.state().performance;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(FadeRouter(
            new UserChangeNamePage(m_holders, performance ? performance->username : QString()), 200));
}

void UserAccountPage::confirmSignOut()
{
    // The callback captures a copy of the holders and not this. Signing out replaces the open
    // pages, this one included, so the running task must not reach its data through the page.
    UserHolders holders = m_holders;
    openDialog(this, QStringLiteral("提示"), QStringLiteral("退出后，当前会话将被清除，确定退出登录吗？"),
               [holders] { return signOut(holders); });
}

void UserAccountPage::confirmDelete()
{
    // Copied for the same reason as in confirmSignOut, since a successful deletion ends in the
    // same sign-out.
    UserHolders holders = m_holders;
    openDialog(this, QStringLiteral("删除警告"),
               QStringLiteral("删除后，你的账号将被清除，无法再次登录到芬铎社区，确定要删除账号吗？"),
               [holders] { return deleteAccount(holders); });
}

} // namespace fenx::ui
