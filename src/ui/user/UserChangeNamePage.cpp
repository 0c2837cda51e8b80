#include "ui/user/UserChangeNamePage.h"

#include "account/UserBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Theme.h"
#include "ui/settings/ConfigInput.h"
#include "ui/user/UserParts.h"

#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kFieldRadius = 8;

// The backend answers with the name it now holds (after a failure, which it has told the user about,
// the name asked for); that is the one the user state takes.
QCoro::Task<> saveName(UserHolders holders, QString name)
{
    Services& services = holders.user.services();
    // A nameless account would show a blank in every place the name appears.
    if (name.isEmpty()) {
        services.notify(Notifier::Kind::Warning, QStringLiteral("昵称不能为空"));
        co_return;
    }
    const QString stored = co_await holders.appWriter.updateUserName(name);
    UserBloc::UserChanges changes;
    changes.username = stored;
    holders.user.updateUser(changes);
    services.notify(Notifier::Kind::Success, QStringLiteral("昵称修改成功"));
}

} // namespace

UserChangeNamePage::UserChangeNamePage(UserHolders holders, const QString& currentName, QWidget* parent)
    : QWidget(parent)
    , m_name(new ConfigInput(currentName, ConfigInput::Keyboard::Text, QString(),
                             QStringLiteral("请输入新昵称"), QString(), kFieldRadius, this))
{
    CustomAppBar* bar = nullptr;
    QVBoxLayout* body =
        layOutUserPage(this, holders.user.services().platform, QStringLiteral("修改昵称"), &bar);
    m_save = new AsyncButton(
        QStringLiteral("保存"),
        [holders, input = m_name](QWidget*) { return saveName(holders, input->text()); },
        ButtonStyle{nullptr, &theme::Tokens::primaryText, 4, QSize(60, 32)}, bar);
    bar->addAction(m_save);
    body->addWidget(m_name);
    body->addStretch(1);
}

} // namespace fenx::ui
