/*
 * Shows the user area's main list and rebuilds it whole instead of patching single rows. rebuild()
 * reads the user state and the feature switches, fills a new content widget and swaps it into the
 * scroll area. It runs at construction, on user state changes and after the security mode is
 * touched. Rows carry their label as object name, which is how the lookup methods find them again.
 * Pointers to rows and buttons hold only until the next rebuild.
 */
#include "ui/user/UserPage.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/FunctionSwitch.h"
#include "remote/ProxySelection.h"
#include "remote/Services.h"
#include "ui/autocode/AutoCodeExamplePage.h"
#include "ui/history/ChatHistory.h"
#include "ui/kit/Icons.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/settings/DisplaySettingPage.h"
#include "ui/settings/OpenAiKeySettingPage.h"
#include "ui/settings/OpenAiSettingPage.h"
#include "ui/upgrade/UpgradePrompts.h"
#include "ui/user/AboutApp.h"
#include "ui/user/InvitePage.h"
#include "ui/user/UserAccountPage.h"
#include "ui/user/UserInfo.h"
#include "ui/user/UserPageParts.h"
#include "ui/user/VisitorInfo.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {
constexpr int kRowGap = 6;
constexpr int kMaxContentWidth = 760;
} // namespace

// The parameter has been moved from by the time the body runs, so everything below goes through
// m_holders.
UserPage::UserPage(UserHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_scroll(new QScrollArea(this))
{
    reportPageViews(this, m_holders.user.services().logging, umeng::kMyPage);
    theme::fillBackground(this, theme::pageRole(isPhone(m_holders.user.services().platform.os)));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // With the viewport unfilled, the page background painted on this widget shows through around
    // the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // The state passed in is ignored because rebuild() reads the current one from the holder.
    m_holders.user.listen(this, [this](const UserState&) { rebuild(); });
    rebuild();
}

// The new content is completed before the old one is taken out.
void UserPage::rebuild()
{
    Services& services = m_holders.user.services();
    const UserState& state = m_holders.user.state();
    // A visitor has no performance record, so the switches below are asked with an empty id.
    const QString userId = state.performance ? state.performance->userId : QString();
    const OperatingSystem os = services.platform.os;

    // Without a parent until setWidget() at the end hands it to the scroll area.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // On a wide window the rows keep a readable length.
    content->setMaximumWidth(kMaxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(kRowGap);

    // Both kinds of header get the same object name. VisitorInfo is itself a tap area directly
    // under content, and rowLabels() uses the name to leave it out of the rows.
    if (state.performance) {
        auto* info = new UserInfo(m_holders.user, *state.performance, content);
        connect(info, &UserInfo::accountRequested, this, [this] { push(new UserAccountPage(m_holders)); });
        info->setObjectName(QStringLiteral("header"));
        column->addWidget(info);
    } else {
        auto* info = new VisitorInfo(content);
        connect(info, &TapArea::tapped, this, [this] { m_holders.openSignIn(true); });
        info->setObjectName(QStringLiteral("header"));
        column->addWidget(info);
    }
    column->addSpacing(10);

    addRow(content, QStringLiteral("历史会话"), [this] {
        push(new ChatHistory(
            {m_holders.chat, m_holders.user, m_holders.logic, m_holders.appWriter, m_holders.display}));
    });
    if (funcEnable(services, funckeys::kEnableAutoCode, userId, true, true)) {
        addRow(content, QStringLiteral("我的法术"), [this] {
            push(new AutoCodeExamplePage({m_holders.user.services(), m_holders.user, m_holders.appWriter},
                                         false));
        });
    }

    // Desktop gets none of these three rows. iOS gets the first and the last; other systems also
    // get the key row when its switch allows it.
    if (!isDesktop(os)) {
        addRow(content, QStringLiteral("对话参数配置"),
               [this] { push(new OpenAiSettingPage(m_holders.chat)); });
        if (os != OperatingSystem::IOS && funcEnable(services, funckeys::kUserPagePrivateKey, userId, false))
            addRow(content, QStringLiteral("接口密钥配置"),
                   [this] { push(new OpenAiKeySettingPage(m_holders.user, m_holders.chat)); });
        addRow(content, QStringLiteral("显示设置"), [this] {
            push(new DisplaySettingPage(m_holders.user.services().platform, m_holders.display));
        });
    }
    addRow(content, QStringLiteral("关于我们"), [this] {
        // Guarded pointers, because the callback is handed to another page and may be called when
        // this page or the services no longer exist.
        const QPointer<QWidget> over(this);
        const QPointer<Services> services(&m_holders.user.services());
        push(new AboutApp(m_holders, [over, services] { return offerUpgrade(over, services); }));
    });
    if (funcEnable(services, funckeys::kCommentLink, userId)) {
        // Capturing the reference binds to the services object itself, not to the local name, so
        // the lambda still works after rebuild() has returned.
        addRow(content, QStringLiteral("点我反馈问题"), [this, &services] {
            services.logging.onEvent(umeng::kCommentLink, umeng::kMyPage);
            // The event is logged even when the platform provides no opener.
            if (const auto& opener = services.platform.urlOpener)
                opener->openUrl(services.remote.current()->commentLink);
        });
    }
    if (funcEnable(services, funckeys::kEnableSecurityModeSwitch, userId)) {
        // Created without a parent; userRow() takes it over below.
        auto* toggle = new ToggleSwitch;
        toggle->setObjectName(QStringLiteral("securitySwitch"));
        // Set before the signal is connected, so the initial position can't reach
        // touchSecurityMode().
        toggle->setChecked(usedSecurityMode(services));
        // The switch asks for the value it was flipped to; a tap elsewhere on the row for the opposite.
        connect(toggle, &ToggleSwitch::clicked, this, [this](bool on) { touchSecurityMode(on); });
        // Built by hand because addRow() has no place for a trailing widget. The name is still set
        // to the label so that row() and rowLabels() treat it like the others.
        TapArea* row = userRow(QStringLiteral("安全模式"), content, toggle);
        row->setObjectName(QStringLiteral("安全模式"));
        connect(row, &TapArea::tapped, this,
                [this, &services] { touchSecurityMode(!usedSecurityMode(services)); });
        column->addWidget(row);
    }
    // Visitors never see the invitation, whatever the switch says.
    if (state.performance && funcEnable(services, funckeys::kEnableInvite, userId, true, true)) {
        column->addSpacing(24);
        column->addWidget(inviteButton(content), 0, Qt::AlignHCenter);
    }
    // Takes up the spare height so that a short list stays at the top.
    column->addStretch();
    // Later: the rebuild may run inside a signal of a row it replaces.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    // setWidget() deletes a widget the scroll area still holds at once, so the old content has to
    // be taken out first.
    m_scroll->setWidget(content);
}

// The button's own text stays empty; a layout inside it holds icon, wording and arrow, with a
// stretch on either side of the wording to keep it in the middle.
QPushButton* UserPage::inviteButton(QWidget* content)
{
    const Services& services = m_holders.user.services();
    auto* button = wideButton(QString(), &theme::Tokens::primary, services.platform.os, content);
    button->setObjectName(QStringLiteral("invite"));
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(16, 0, 12, 0);
    line->setSpacing(8);
    auto* gift = new QLabel(button);
    gift->setPixmap(iconPixmap(QStringLiteral("gift"), Qt::white, 20, devicePixelRatioF()));
    line->addWidget(gift);
    line->addStretch();
    line->addWidget(
        textLabel(services.texts.randomOneCopywritingMessage(QStringLiteral("kInviteFriendsCKey"),
                                                             QStringLiteral("邀新人用户，赚永久铎值")),
                  16, &theme::Tokens::onPrimary, true, button));
    line->addStretch();
    auto* arrow = new QLabel(button);
    arrow->setPixmap(iconPixmap(QStringLiteral("chevron_right"), Qt::white, 18, devicePixelRatioF()));
    line->addWidget(arrow);
    // Lets presses over the icon, wording and arrow land on the button. The loop must follow the
    // creation of the labels, as it finds them among the button's children.
    for (QLabel* label : button->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this] { push(new InvitePage(m_holders)); });
    return button;
}

// Labels must differ within the page, since the label doubles as the key for row(). The content
// widget must already have its layout.
void UserPage::addRow(QWidget* content, const QString& label, std::function<void()> action)
{
    TapArea* row = userRow(label, content);
    row->setObjectName(label);
    connect(row, &TapArea::tapped, this, std::move(action));
    content->layout()->addWidget(row);
}

// Takes ownership of page. When this widget sits in no navigator the page is deleted, so a caller
// must not use it afterwards.
void UserPage::push(QWidget* page)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(Right2LeftRouter(page));
    else
        delete page;
}

// The mode is changed first and the page rebuilt last, so that the new switch is drawn from the
// changed value. A tap on the switch arrives here from the very widget being replaced, which is
// why rebuild() defers the deletion.
void UserPage::touchSecurityMode(bool on)
{
    const Services& services = m_holders.user.services();
    changeSecurityMode(services, on);
    if (on)
        services.notify(Notifier::Kind::Success,
                        services.texts.randomOneCopywritingMessage(
                            QStringLiteral("kTouchSecurityModeCKey"),
                            QStringLiteral("开启安全模式可以解决：无法连接芬铎服务器 的问题！")),
                        5);
    else
        resetAutoSecurityMode(services);
    rebuild();
}

// Looks at direct children only, which keeps the account line nested in UserInfo out of the list.
// Rows are created in display order, and the children are listed in that order.
QStringList UserPage::rowLabels() const
{
    QStringList labels;
    if (!m_scroll->widget())
        return labels;
    for (const TapArea* row : m_scroll->widget()->findChildren<TapArea*>(Qt::FindDirectChildrenOnly))
        if (row->objectName() != QLatin1String("header"))
            labels.append(row->objectName());
    return labels;
}

// Matches the exact label and gives null for a row that doesn't apply now.
TapArea* UserPage::row(const QString& label) const
{
    return m_scroll->widget() ? m_scroll->widget()->findChild<TapArea*>(label, Qt::FindDirectChildrenOnly)
                              : nullptr;
}

// Returns the part that reacts to a tap: the whole card for a visitor, only the account line for a
// signed-in user.
TapArea* UserPage::header() const
{
    if (!m_scroll->widget())
        return nullptr;
    if (auto* visitor = m_scroll->widget()->findChild<VisitorInfo*>())
        return visitor;
    auto* info = m_scroll->widget()->findChild<UserInfo*>();
    return info ? info->accountLine() : nullptr;
}

// Null for a visitor or while the invite switch is off.
QPushButton* UserPage::inviteButton() const
{
    return m_scroll->widget() ? m_scroll->widget()->findChild<QPushButton*>(QStringLiteral("invite"))
                              : nullptr;
}

// Searches at any depth, unlike row(), because the switch lies inside its row.
ToggleSwitch* UserPage::securitySwitch() const
{
    return m_scroll->widget() ? m_scroll->widget()->findChild<ToggleSwitch*>(QStringLiteral("securitySwitch"))
                              : nullptr;
}

} // namespace fenx::ui
