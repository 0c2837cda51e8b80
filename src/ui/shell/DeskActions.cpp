/*
 * Switches the desktop chat actions between a row of icons and a row for selected messages. Clicks
 * are passed on to the chat controller, the chat logic or the callbacks in Holders, and nothing is
 * changed in the widgets directly. The visible result comes back through showState, which redraws
 * both rows from the chat state. Holders keeps references to the chat, user and logic objects, so
 * these must outlive this widget.
 */
#include "ui/shell/DeskActions.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/picture/CreateImage.h"
#include "ui/picture/PictureGenButton.h"
#include "ui/shell/ClearButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QToolButton>

namespace fenx::ui {

namespace {

QToolButton* iconButton(const QString& name, const QString& tip, int size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // The name is captured by value because the callback is kept by the theme helper and can run
    // after this function has returned.
    theme::follow(button, [button, name] { button->setIcon(icon(name, theme::tokens().textSoft)); });
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The fixed square keeps the buttons equally large although their icons differ, 18 for clear
    // and 20 for the others.
    button->setFixedSize(34, 34);
    return button;
}

QPushButton* textButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button can be reached with Tab, but a mouse click does not take the keyboard focus away
    // from the field that has it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

DeskActions::DeskActions(Holders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_modes(new QStackedLayout(this))
{
    auto* icons = new QWidget(this);
    auto* iconRow = new QHBoxLayout(icons);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(4);
    m_clear = iconButton(vekaIcon(VekaIcon::clear), QStringLiteral("清空对话"), 18, icons);
    m_help = iconButton(QStringLiteral("help"), QStringLiteral("使用帮助"), 20, icons);
    m_share = iconButton(QStringLiteral("share"), QStringLiteral("导出分享"), 20, icons);
    m_save = iconButton(QStringLiteral("save"), QStringLiteral("保存对话"), 20, icons);
    for (QToolButton* button : {m_clear, m_help, m_share, m_save})
        iconRow->addWidget(button);

    auto* selecting = new QWidget(this);
    auto* selectRow = new QHBoxLayout(selecting);
    selectRow->setContentsMargins(0, 0, 0, 0);
    selectRow->setSpacing(8);
    m_cancelSelect = textButton(selecting);
    m_cancelSelect->setObjectName(QStringLiteral("cancelSelect"));
    m_picture = textButton(selecting);
    m_picture->setObjectName(QStringLiteral("generatePicture"));
    m_picture->setText(QStringLiteral("生成图片"));
    selectRow->addWidget(m_cancelSelect);
    selectRow->addWidget(m_picture);

    // The order of these two calls sets the indices that showState uses: 0 for the icons, 1 for
    // the selection row.
    m_modes->addWidget(icons);
    m_modes->addWidget(selecting);

    connect(m_clear, &QToolButton::clicked, this,
            [this] { ClearButton::showDeleteDialog(this, m_holders.chat, m_holders.saveConversation); });
    connect(m_help, &QToolButton::clicked, this, [this] {
        // An empty std::function throws when called, so a callback the owner left out makes the
        // click do nothing.
        if (m_holders.openHelp)
            m_holders.openHelp();
    });
    connect(m_share, &QToolButton::clicked, this,
            [this] { m_holders.logic.shareSaveMessage(m_holders.chat.state().messages.messages()); });
    connect(m_save, &QToolButton::clicked, this, [this] {
        if (m_holders.saveConversation)
            m_holders.saveConversation();
    });
    connect(m_cancelSelect, &QPushButton::clicked, this, [this] { m_holders.chat.cancelSelect(); });
    connect(m_picture, &QPushButton::clicked, this, &DeskActions::generatePicture);

    m_holders.chat.listen(this, [this](const AiChatState& state) { showState(state); });
    // The style sheets made in showState contain colours as fixed text, so a theme change has to
    // build them again even though the chat state is the same.
    connect(&theme::notifier(), &theme::Notifier::changed, this,
            [this] { showState(m_holders.chat.state()); });
    // Sets the first mode, count and colours without waiting for a change of state or theme.
    showState(m_holders.chat.state());
}

// Derives everything from the given state and remembers nothing between calls, so it can be run at
// any time and repeated without harm.
void DeskActions::showState(const AiChatState& state)
{
    m_modes->setCurrentIndex(state.selectMode ? 1 : 0);
    m_clear->setEnabled(ClearButton::canClear(state));
    // Three selected messages give "(3/20) 取消选择". The 20 is only part of the label; no limit is
    // applied here.
    m_cancelSelect->setText(QStringLiteral("(%1/20) 取消选择").arg(state.selects.size()));
    const theme::Tokens& t = theme::tokens();
    m_cancelSelect->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 14px; }")
                                      .arg(t.primaryText.name()));
    // Without a selection the picture button only changes to the secondary colour. It stays
    // enabled, and generatePicture returns early on a click.
    const bool chosen = !state.selects.isEmpty();
    m_picture->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 14px;"
                                            " font-weight: bold; }")
                                 .arg((chosen ? t.primaryText : t.textSecondary).name()));
}

void DeskActions::generatePicture()
{
    const AiChatState& state = m_holders.chat.state();
    if (state.selects.isEmpty())
        return;
    // The preview is opened on the navigator found from this widget. Without one there is nowhere
    // to show it, so the picture is not rendered at all.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QScreen* screen = this->screen();
    // This height is in logical pixels and the device pixel ratio is passed separately below. The
    // window's height stands in when no screen is known.
    const qreal screenHeight = screen ? screen->geometry().height() : window()->height();
    const QImage image =
        createDeskImage(state.selectMessages(), screenHeight, devicePixelRatioF(),
                        ChatPictures::load(downloadAddress(m_holders.chat.services()),
                                           m_holders.user.avatar(), m_holders.chat.services().platform.os));
    openChatPicture(image, m_holders.chat, *navigator);
}

} // namespace fenx::ui
