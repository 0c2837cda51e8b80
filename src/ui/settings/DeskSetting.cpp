/*
 * Arranges three setting panels on cards: two share a row that takes the spare height, and the
 * third lies below at its preferred height. The panels are created without a parent and pass to
 * their cards when these are laid out, so the members only point at them and the widget tree
 * deletes them.
 */
#include "ui/settings/DeskSetting.h"

#include "ui/kit/Theme.h"
#include "ui/kit/WhiteCard.h"
#include "ui/settings/DisplaySettingPanel.h"
#include "ui/settings/KeySettingPanel.h"
#include "ui/settings/OpenAiSettingPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kSpacing = 15;
constexpr int kCardRadius = 10;

// A white card with rounded corners around one panel.
QWidget* card(QWidget* content, QWidget* parent)
{
    auto* card = new WhiteCard(kCardRadius, parent);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is already installed on the card, so this also makes the card the parent of
    // content.
    layout->addWidget(content);
    return card;
}

} // namespace

DeskSetting::DeskSetting(UserBloc& user, AiChatBloc& chat, DisplaySettings& display, QWidget* parent)
    : QWidget(parent)
    , m_openAi(new OpenAiSettingPanel(chat))
    , m_key(new KeySettingPanel(user, chat, true))
    , m_display(new DisplaySettingPanel(display, DisplaySettingPanel::Form::Strip))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    column->setSpacing(kSpacing);
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    row->addWidget(card(m_openAi, this), 1);
    row->addWidget(card(m_key, this), 1);
    column->addLayout(row, 1);
    column->addWidget(card(m_display, this));
    // paintEvent reads the page colour directly, so a theme change shows only after a repaint.
    theme::repaintOnChange(this);
}

void DeskSetting::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::pageBackground(false));
}

} // namespace fenx::ui
