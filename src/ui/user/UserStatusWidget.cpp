/*
 * Paints a small badge for the current key mode and opens a sheet of actions from it. showState()
 * turns the user state into a stored text, colour and mark, and the size hint and painting work
 * from those alone. A tap builds the sheet from statusEntries(), and the chosen entry comes back
 * through run(). The badge is not changed there; it follows when the user state reports a change.
 */
#include "ui/user/UserStatusWidget.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/kit/AsyncPopPicker.h"
#include "ui/kit/CheckIndicator.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"
#include "ui/settings/KeySettingModalPopup.h"
#include "ui/user/UserPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// Used for a signed-in user in online mode. The other badge colours come from the theme tokens.
const QColor kGreen(0x4C, 0xAF, 0x50);
constexpr int kTextPixels = 12;
constexpr int kMarkBox = 10;
constexpr int kArrowSize = 16;
constexpr int kSheetWidth = 500;
constexpr int kSheetRadius = 10;

// Tells whether a key is stored, which is separate from usePrivateKey, whether it is in use.
bool keySet(const UserState& state)
{
    return state.aiKeyState.hasKey();
}

// An entry as the sheet shows it: its title, the grey second line, the check box beside them.
QWidget* entryView(const StatusEntry& entry)
{
    // Has no parent here; the view is handed over in an AsyncItem.
    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = textLabel(entry.title, 16, &theme::Tokens::textStrong, false, view);
    title->setAlignment(Qt::AlignCenter);
    lines->addWidget(title);
    if (!entry.subtitle.isEmpty()) {
        auto* subtitle = textLabel(entry.subtitle, 12, &theme::Tokens::textSecondary, false, view);
        subtitle->setAlignment(Qt::AlignCenter);
        lines->addWidget(subtitle);
    }
    row->addLayout(lines);
    // Tests whether a tick is given, not its value: a false tick still shows an unchecked box, and
    // only an absent one shows none.
    if (entry.tick)
        row->addWidget(new CheckIndicator(*entry.tick, view));
    return view;
}

} // namespace

// Off iOS the result always has a SetKey entry, because one of the two key branches applies. A
// visitor without a key gets SignIn and SetKey; a signed-in user with a key gets SetKey and
// ToggleKey. On iOS a signed-in user without a key gets an empty list.
QList<StatusEntry> statusEntries(const UserState& state, OperatingSystem os)
{
    QList<StatusEntry> entries;
    const bool visitor = state.isVisitor();
    if (visitor)
        entries.append({StatusEntry::Action::SignIn, QStringLiteral("前往登录界面"), {}, {}});
    if (!keySet(state) && os != OperatingSystem::IOS) {
        entries.append({StatusEntry::Action::SetKey,
                        visitor ? QStringLiteral("设置接口密钥") : QStringLiteral("设置接口密钥(非必要)"),
                        visitor ? QStringLiteral("未登录用户必须设置密钥")
                                : QStringLiteral("已登录用户可选择是否设置密钥"),
                        {}});
    }
    if (keySet(state)) {
        entries.append({StatusEntry::Action::SetKey,
                        QStringLiteral("修改接口密钥"),
                        QStringLiteral("设置密钥已设置成功，点击修改"),
                        {}});
        // A visitor is not offered the toggle. The title names what the tap will do while the tick
        // shows the present state, so with the key in use the box is ticked and the title offers
        // to stop using it.
        if (!visitor) {
            entries.append(
                {StatusEntry::Action::ToggleKey,
                 state.usePrivateKey ? QStringLiteral("取消使用私人密钥") : QStringLiteral("使用私人密钥"),
                 state.usePrivateKey ? QStringLiteral("取消后对话会消耗用户铎值")
                                     : QStringLiteral("开启后不会消耗用户铎值"),
                 state.usePrivateKey});
        }
    }
    return entries;
}

UserStatusWidget::UserStatusWidget(UserHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
{
    // The font is set before the first showState(), since the size hint is measured with it.
    QFont small = font();
    small.setPixelSize(kTextPixels);
    setFont(small);
    if (showsArrow())
        setCursor(Qt::PointingHandCursor);
    m_holders.user.listen(this, [this](const UserState& state) { showState(state); });
    // m_color is a copy of a token, so a scheme change has to work it out again, not merely
    // repaint.
    connect(&theme::notifier(), &theme::Notifier::changed, this,
            [this] { showState(m_holders.user.state()); });
    showState(m_holders.user.state());
}

// A visitor reads "私有模式" in the visitor colour whether or not the key is in use; only the mark
// differs, a key or a dot. For a signed-in user the text changes with the mode, in the error
// colour when private and green when online.
void UserStatusWidget::showState(const UserState& state)
{
    const bool visitor = state.isVisitor();
    m_keyIcon = state.usePrivateKey;
    if (state.usePrivateKey) {
        m_text = QStringLiteral("私有模式");
        m_color = visitor ? theme::tokens().statusVisitor : theme::tokens().error;
    } else {
        m_text = visitor ? QStringLiteral("私有模式") : QStringLiteral("在线模式");
        m_color = visitor ? theme::tokens().statusVisitor : kGreen;
    }
    // The text may have a new width, so the layout is told as well as the painting.
    updateGeometry();
    update();
}

QString UserStatusWidget::text() const
{
    return m_text;
}

QColor UserStatusWidget::color() const
{
    return m_color;
}

bool UserStatusWidget::showsKeyIcon() const
{
    return m_keyIcon;
}

// One test decides the arrow, the hand cursor, the reserved width and whether the sheet opens, so
// the badge never looks tappable where it isn't.
bool UserStatusWidget::showsArrow() const
{
    return m_holders.user.services().platform.os != OperatingSystem::IOS;
}

// Must agree with paintEvent(). For a text 48 wide the width is 10 + 6 + 48 + 16 + 4 = 84, or 68
// without the arrow. The arrow starts 2 after the text, leaving 2 at the right.
QSize UserStatusWidget::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    return {kMarkBox + 6 + textWidth + (showsArrow() ? kArrowSize : 0) + 4, 28};
}

void UserStatusWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int middle = height() / 2;
    // At the hinted height of 28 the middle is 14 and the mark starts at 9.
    const QRect mark(0, middle - kMarkBox / 2, kMarkBox, kMarkBox);
    if (m_keyIcon) {
        painter.drawPixmap(mark, iconPixmap(QStringLiteral("key"), m_color, kMarkBox, devicePixelRatioF()));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // center() gives whole pixels, here (4, 13), and the half pixel moves the dot to (4.5,
        // 13.5). Radius 4 keeps it inside the box of 10.
        painter.drawEllipse(QPointF(mark.center()) + QPointF(0.5, 0.5), 4, 4);
    }
    painter.setPen(m_color);
    const int textLeft = kMarkBox + 6;
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    // One pixel wider than measured, as slack for the last glyph.
    painter.drawText(QRect(textLeft, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    if (showsArrow())
        painter.drawPixmap(
            QRect(textLeft + textWidth + 2, middle - kArrowSize / 2, kArrowSize, kArrowSize),
            iconPixmap(QStringLiteral("arrow_drop_down"), m_color, kArrowSize, devicePixelRatioF()));
}

// A release outside the badge does nothing, so a press can be dropped by dragging away.
void UserStatusWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openSheet();
}

void UserStatusWidget::openSheet()
{
    // Repeated here because openSheet() is public and can be called without a tap.
    if (!showsArrow())
        return;
    QList<AsyncItem> items;
    // The tasks are kept by the sheet and may run after the badge is gone; they then do nothing.
    const QPointer<UserStatusWidget> self(this);
    for (const StatusEntry& entry :
         statusEntries(m_holders.user.state(), m_holders.user.services().platform.os)) {
        AsyncItem item;
        item.view = entryView(entry);
        // The action is copied into the task because entry ends with its turn of the loop.
        item.task = [self, action = entry.action]() -> QCoro::Task<> {
            if (self)
                self->run(action);
            // Makes the lambda a coroutine, as the task type requires, though nothing in it waits.
            co_return;
        };
        items.append(item);
    }
    AsyncPopPicker::showOver(this, items, QStringLiteral("选择操作项"), nullptr,
                             SheetShape{kSheetWidth, kSheetRadius});
}

// Has no platform check of its own; that lies in openSheet().
void UserStatusWidget::run(StatusEntry::Action action)
{
    Services& services = m_holders.user.services();
    switch (action) {
    case StatusEntry::Action::SignIn:
        m_holders.openSignIn(true);
        return;
    case StatusEntry::Action::SetKey:
        KeySettingModalPopup::show(window(), m_holders.user, m_holders.chat);
        return;
    case StatusEntry::Action::ToggleKey:
        // Logged before the toggle, so the event is recorded ahead of the change.
        services.logging.onEvent(umeng::kChangeMode, umeng::chatPageName(services));
        m_holders.user.toggleUseKey();
        return;
    }
}

} // namespace fenx::ui
