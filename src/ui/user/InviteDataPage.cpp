/*
 * Turns one loaded InviteModel into three stacked cards: the reward text, the invitation code with
 * its copy button, and the invited users. The page keeps its own model and leaves it unchanged
 * after construction, because list rows and the copy action read it later, on scrolling and on
 * clicks. Two free functions prepare texts: one splits the reward text so its number can be
 * highlighted, the other puts the code into the text for the clipboard.
 */
#include "ui/user/InviteDataPage.h"

#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/kit/GrowingColumn.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "ui/settings/SettingsParts.h"
#include "ui/user/UserParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kHeadingPixels = 15;
constexpr int kNumberPixels = 16;
constexpr int kCodePixels = 20;
constexpr int kRowPixels = 14;
constexpr int kCardPadding = 16;
const QColor kNumberPurple(0x9C, 0x27, 0xB0);
const QString kPlaceholder = QStringLiteral("xxxxx");

// Makes one bold HTML span. An invalid colour is left out of the style, so the label's own text
// colour applies. The text is escaped here, so callers pass it unescaped; escaping it before would
// show the entities.
QString styledSpan(const QString& text, int pixels, const QColor& color)
{
    const QString colour = color.isValid() ? QStringLiteral(" color: %1;").arg(color.name()) : QString();
    // The colour and the text go into one arg call, which fills both places in a single pass. With
    // chained calls, a text containing "%3" could be taken for a place marker.
    return QStringLiteral("<span style=\"font-size: %1px; font-weight: bold;%2\">%3</span>")
        .arg(pixels)
        .arg(colour, text.toHtmlEscaped());
}

// Passing the card to the layout's constructor installs the layout and gives the card ownership of
// it. A widget holds one layout, so call this once per card.
QVBoxLayout* cardColumn(QFrame* card)
{
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(12);
    return column;
}

} // namespace

std::optional<RewardTextParts> splitRewardText(const QString& descript, qint64 fenxCoinVipAdd)
{
    const QString number = QString::number(fenxCoinVipAdd);
    const qsizetype at = descript.indexOf(number);
    // The second search starts one character after the first hit, so overlapping hits count too:
    // 11 is found in "111" at 0 and 1, which gives none. With 30, "Get 30 days" splits into "Get "
    // and " days".
    if (at < 0 || descript.indexOf(number, at + 1) >= 0)
        return std::nullopt;
    return RewardTextParts{descript.left(at), descript.mid(at + number.size())};
}

QString invitationText(const InviteModel& model)
{
    QString text = model.copyDescript;
    const qsizetype at = text.indexOf(kPlaceholder);
    // A text without the placeholder is returned as it stands. Otherwise the code may have any
    // length: "code xxxxx!" with AB12 becomes "code AB12!".
    if (at >= 0)
        text.replace(at, kPlaceholder.size(), model.myInviteCode);
    return text;
}

InviteDataPage::InviteDataPage(InviteModel model, Services& services, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(rewardCard());
    column->addWidget(codeCard());
    // Only the record card has a stretch factor, so it takes the height the other two cards leave.
    column->addWidget(recordCard(), 1);
}

QWidget* InviteDataPage::rewardCard()
{
    QFrame* card = whiteCard(this);
    m_reward = new QLabel(card);
    m_reward->setAlignment(Qt::AlignCenter);
    m_reward->setWordWrap(true);
    // The number stands out only where the text states it once; any other text is shown as it is.
    if (const auto parts = splitRewardText(m_model.descript, m_model.fenxCoinVipAdd)) {
        // Set explicitly, so the spans are read as HTML without relying on the label's own
        // detection of rich text.
        m_reward->setTextFormat(Qt::RichText);
        m_reward->setText(styledSpan(shownText(parts->before), kHeadingPixels, QColor()) +
                          styledSpan(QString::number(m_model.fenxCoinVipAdd), kNumberPixels, kNumberPurple) +
                          styledSpan(shownText(parts->after), kHeadingPixels, QColor()));
    } else {
        // This text is not HTML, so the size and weight that the spans carry in the other branch
        // come from the font here.
        QFont font = m_reward->font();
        font.setPixelSize(kHeadingPixels);
        font.setBold(true);
        m_reward->setFont(font);
        setPlainText(m_reward, m_model.descript);
    }
    cardColumn(card)->addWidget(m_reward);
    return card;
}

QWidget* InviteDataPage::codeCard()
{
    QFrame* card = whiteCard(this);
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(userText(m_model.inviteDescript, kHeadingPixels, true, nullptr, card), 0,
                      Qt::AlignHCenter);
    m_code = userText(m_model.myInviteCode, kCodePixels, true, &theme::Tokens::link, card);
    // Lets the user select the bare code with the mouse, whereas the button copies the whole
    // invitation text.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_code, 0, Qt::AlignHCenter);
    m_copy = primaryStadiumButton(QStringLiteral("复制给好友"), card);
    m_copy->setMinimumWidth(120);
    column->addWidget(m_copy, 0, Qt::AlignHCenter);
    connect(m_copy, &QPushButton::clicked, this, &InviteDataPage::copy);
    return card;
}

QWidget* InviteDataPage::recordCard()
{
    QFrame* card = whiteCard(this);
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(userText(QStringLiteral("邀请成功记录"), kHeadingPixels, true, nullptr, card));
    // m_empty is set only on this path and m_rows is filled only on the other, so callers can tell
    // the two states apart by a null m_empty.
    if (m_model.inviteUserList.isEmpty()) {
        m_empty = userText(QStringLiteral("暂无邀请成功记录"), kRowPixels, false,
                           &theme::Tokens::textSecondary, card);
        column->addWidget(m_empty);
        column->addStretch(1);
        return card;
    }
    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The longer selector reaches the content widget, which is a child of the viewport.
    // QScrollArea::setWidget turns on that widget's background filling, so it needs the surface
    // colour as well.
    theme::followStyleSheet(scroll, [] {
        return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
            .arg(theme::tokens().surface.name());
    });
    auto* rows = new QWidget(scroll);
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(10);
    scroll->setWidget(rows);
    // However many the backend lists, rows are made as they are scrolled to.
    auto* growing = new GrowingColumn(scroll, rowColumn, [this](qsizetype index, QWidget* parent) {
        // The index stays valid however late the row is made, because the model's list does not
        // change after construction.
        const InviteUser& invited = m_model.inviteUserList.at(index);
        auto* rowWidget = new QWidget(parent);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel* date =
            userText(invited.inviteDate, kRowPixels, false, &theme::Tokens::textSecondary, rowWidget);
        QLabel* phone = userText(invited.inviteUserPhone, kRowPixels, true, nullptr, rowWidget);
        row->addWidget(date);
        row->addStretch(1);
        row->addWidget(phone);
        // Appended as each row is made, so m_rows covers only the rows built so far and may be
        // shorter than the model's list.
        m_rows.append(std::make_pair(date, phone));
        return rowWidget;
    });
    // The builder and the row layout must be in place before the count is handed over.
    growing->reset(m_model.inviteUserList.size());
    column->addWidget(scroll, 1);
    return card;
}

void InviteDataPage::copy()
{
    // The platform's clipboard may be null, so it is tested before use.
    if (m_services.platform.clipboard)
        m_services.platform.clipboard->setText(invitationText(m_model));
    m_services.logging.onEvent(umeng::kCopyInvitationCode, umeng::kInvitePage);
    m_services.notify(Notifier::Kind::Success, QStringLiteral("复制成功!"));
}

} // namespace fenx::ui
