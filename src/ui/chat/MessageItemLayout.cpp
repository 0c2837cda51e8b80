/*
 * Turns one message, plus what the list knows about it, into the geometry of a chat row.
 * layoutItem works from the top down: itemKind picks the side and picture, shownText the string,
 * the text object reports its size, the bubble is built around that size and the buttons go below.
 * Nothing is kept between calls, but an earlier layout can be passed in and its text objects are
 * handed to the new ones. estimateItemHeight takes a shorter way, from the content length alone,
 * with the same margins and bubble limit.
 */
#include "ui/chat/MessageItemLayout.h"

#include "ui/kit/Theme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextOption>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr qreal kSideMargin = 20;
constexpr qreal kLogo = 40;
constexpr qreal kUserAvatar = 42;
constexpr qreal kPadding = 10;
constexpr qreal kCheck = 20;
constexpr qreal kCheckGap = 10;
constexpr qreal kButtonHeight = 27.5;
constexpr qreal kButtonMinWidth = 65;
constexpr qreal kButtonGap = 10;
constexpr qreal kBarWidth = 4;
constexpr qreal kBarHeight = 16;
// Lines longer than this are hard to read: on a wide window bubbles stop growing here.
constexpr qreal kBubbleMaxWidth = 720;
const QString kNoKeyPrefix = QStringLiteral("当前你处于");
const QString kNoKeyLink = QStringLiteral("这里");

qreal avatarGap(bool phone)
{
    return phone ? 10 : 20;
}

// Logo, avatar gap and 3 more: 40 + 10 + 3 on phones, 40 + 20 + 3 on desktop. A row with this
// indent starts 3 pixels right of the bubble's left edge, so the numbers have to follow kLogo and
// avatarGap.
qreal buttonIndent(bool phone)
{
    return phone ? 53 : 63;
}

// The order of the add calls is the order on screen from left to right, and the rectangles stay
// empty until placeButtons fills them. System texts and questions return early, so the rules for
// answers further down never see them.
QList<ItemButton> buttonsFor(const Message& message, const ItemContext& context)
{
    QList<ItemButton> buttons;
    auto add = [&](ItemAction action, const char* label) {
        buttons.append(ItemButton{action, QString::fromUtf8(label), {}});
    };
    if (message.type == kMessageTypeSystem) {
        if (message.subType == kMSTACInit) {
            add(ItemAction::Examples, "法术示例");
            add(ItemAction::Instructions, "使用说明");
        } else if (message.subType == kMSTACResultHint && context.isLast && context.live) {
            add(ItemAction::NewSpell, "新建法术");
        }
        return buttons;
    }
    if (message.type == kMessageTypeAsk)
        return buttons;
    if (message.status == MsgStatus::success &&
        (message.subType == 0 || message.subType == kMSTACResultError) && context.isLastReal)
        add(ItemAction::Regenerate, "重新生成");
    if (message.subType == kMSTACResult) {
        add(ItemAction::Preview, "完整预览");
        add(ItemAction::Share, "分享");
        add(ItemAction::Save, "保存");
        if (context.isLastReal && context.enableUserChange)
            add(ItemAction::ManualEdit, "手动修改");
    }
    return buttons;
}

// Each button is its label plus 20 pixels, but at least 65 wide: a label of 48 gives 68, and the
// next button starts 78 further right. The font must be the one the labels are painted with, or
// they no longer fit their pills.
void placeButtons(QList<ItemButton>& buttons, qreal x, qreal y, const QFont& font)
{
    const QFontMetricsF metrics(font);
    for (ItemButton& button : buttons) {
        const qreal width =
            std::max(kButtonMinWidth, std::ceil(metrics.horizontalAdvance(button.label)) + 20);
        button.rect = QRectF(x, y, width, kButtonHeight);
        x += width + kButtonGap;
    }
}

} // namespace

// Reads the font database and font metrics, so a QGuiApplication must already exist.
ItemStyle ItemStyle::standard(bool phone)
{
    ItemStyle style;
    style.text = QFont(theme::kFontFamily);
    style.text.setPixelSize(phone ? 15 : 14);
    style.button = QFont(theme::kFontFamily);
    style.button.setPixelSize(phone ? 10 : 12);
    style.stop = QFont(theme::kFontFamily);
    style.stop.setPixelSize(10);
    style.code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    style.code.setPixelSize(13);
    const QFontMetricsF metrics(style.text);
    // Between a Latin and a CJK character; a guess that real layouts replace as they are approached.
    style.estimatedCharWidth = metrics.averageCharWidth() * 1.5;
    style.lineSpacing = metrics.lineSpacing();
    return style;
}

// The type is tested before the state, so a question stays User even while busy. A busy answer
// turns from Loading into Answer with its first character.
ItemLayout::Kind itemKind(const Message& message)
{
    if (message.type == kMessageTypeAsk)
        return ItemLayout::Kind::User;
    if (message.type == kMessageTypeSystem)
        return ItemLayout::Kind::System;
    return message.isBusy() && message.content.isEmpty() ? ItemLayout::Kind::Loading
                                                         : ItemLayout::Kind::Answer;
}

// A system text that has not begun yields an empty string, and one in typing is cut to the
// revealed length. Without a revealed length it is returned whole.
QString shownText(const Message& message, const ItemContext& context)
{
    if (message.type == kMessageTypeAsk)
        return message.content;
    if (message.type == kMessageTypeSystem) {
        if (message.status == MsgStatus::start || message.status == MsgStatus::waiting)
            return {};
        if (message.status == MsgStatus::typing && context.revealed)
            return message.content.left(*context.revealed);
        return message.content;
    }
    if (message.status == MsgStatus::error)
        return QStringLiteral("发生异常: ") + message.content + QStringLiteral(" !");
    // Only one decoration is used: when both are set, head wins and end is left out.
    if (message.status == MsgStatus::success && context.isLast) {
        if (!context.head.isEmpty())
            return context.head + QStringLiteral("\n\n") + message.content;
        if (!context.end.isEmpty())
            return message.content + QStringLiteral("\n\n") + context.end;
    }
    return message.content;
}

ItemLayout layoutItem(const Message& message, const ItemContext& context, qreal width, const ItemStyle& style,
                      const ItemLayout* reuse)
{
    ItemLayout item;
    item.kind = itemKind(message);
    qreal left = kSideMargin;
    if (context.selectMode) {
        item.check = QRectF(left, 10, kCheck, kCheck);
        left += kCheck + kCheckGap;
    }
    const qreal right = width - kSideMargin;
    const qreal gap = avatarGap(context.phone);
    const bool user = item.kind == ItemLayout::Kind::User;
    const qreal avatarSize = user ? kUserAvatar : kLogo;
    // On desktop at width 800 an answer has 780 - 20 - 40 - 20 = 700 pixels, so its bubble may be
    // 525 wide. At 1200 three quarters would be 825 and the limit of 720 applies. The floor of 60
    // keeps the text width positive in a very narrow window.
    const qreal content = std::max<qreal>(right - left - avatarSize - gap, 60);
    // Three parts of four on desktop; the whole row on phones; never wider than reads well.
    const qreal bubbleMax = std::min(context.phone ? content : std::floor(content * 3 / 4), kBubbleMaxWidth);

    item.avatar = user ? QRectF(right - avatarSize, 0, avatarSize, avatarSize)
                       : QRectF(left, 0, avatarSize, avatarSize);
    item.bubbleColor = user ? theme::tokens().primary : theme::tokens().surface;
    item.textColor = user ? theme::tokens().onPrimary : theme::tokens().text;
    if (message.status == MsgStatus::error && !user)
        item.textColor = theme::tokens().error;

    const QString text = item.kind == ItemLayout::Kind::Loading ? QString() : shownText(message, context);
    const bool barOnly = text.isEmpty() && (message.isBusy() || item.kind == ItemLayout::Kind::Loading);
    // While streaming, the body grows by 6 + 16 pixels for the bar: a text 40 high gives a body of
    // 62, and the bar starts at 46, right below the gap.
    const bool streaming = item.kind == ItemLayout::Kind::Answer &&
                           (message.status == MsgStatus::start || message.status == MsgStatus::waiting);

    QSizeF body;
    QRectF link;
    if (!text.isEmpty() && context.markdown && item.kind == ItemLayout::Kind::Answer &&
        message.status != MsgStatus::error) {
        item.markdown = std::make_shared<MarkdownItemText>(
            text, MarkdownItemText::Fonts{style.text, style.code, style.button}, bubbleMax - 2 * kPadding,
            reuse ? reuse->markdown.get() : nullptr, streaming);
        body = QSizeF(item.markdown->naturalWidth(), item.markdown->height());
    } else if (!text.isEmpty()) {
        item.text = std::make_shared<ItemText>(text, style.text, bubbleMax - 2 * kPadding,
                                               reuse ? reuse->text.get() : nullptr);
        if (message.type == kMessageTypeSystem && message.status == MsgStatus::success &&
            message.content.startsWith(kNoKeyPrefix)) {
            // A missing link word gives -1 and leaves the link rectangle empty, so the hint is
            // shown without a link. A found one is relative to the text and is moved by textOrigin
            // further down.
            const qsizetype at = text.indexOf(kNoKeyLink);
            if (at >= 0)
                link = item.text->colorRange(at, kNoKeyLink.size(), theme::tokens().link);
        }
        body = QSizeF(item.text->naturalWidth(), item.text->height());
    }
    if (barOnly)
        body = QSizeF(kBarWidth, kBarHeight);
    // The blinking bar on a line of its own under a streaming text.
    if (streaming && !text.isEmpty())
        body.setHeight(body.height() + 6 + kBarHeight);

    const QSizeF bubbleSize(body.width() + 2 * kPadding, body.height() + 2 * kPadding);
    // A question's bubble is anchored on its right edge and grows leftwards. At width 800 the
    // avatar starts at 738, so a bubble 100 wide spans 618 to 718.
    const qreal bubbleX = user ? item.avatar.left() - gap - bubbleSize.width() : item.avatar.right() + gap;
    item.bubble = QRectF(QPointF(bubbleX, 0), bubbleSize);
    item.textOrigin = item.bubble.topLeft() + QPointF(kPadding, kPadding);

    if (barOnly)
        item.bar = QRectF(item.textOrigin, QSizeF(kBarWidth, kBarHeight));
    if (streaming && !text.isEmpty())
        item.bar = QRectF(item.textOrigin.x(), item.textOrigin.y() + body.height() - kBarHeight, kBarWidth,
                          kBarHeight);
    if (!link.isEmpty())
        item.link = link.translated(item.textOrigin);

    // The avatar sets the least height: a lone bar makes a bubble of 16 + 20 = 36, yet the item
    // still ends at 40 under the logo. All buttons share one row, so the first one's bottom stands
    // for the row.
    qreal bottom = std::max(item.bubble.bottom(), item.avatar.bottom());
    item.buttons = buttonsFor(message, context);
    if (!item.buttons.isEmpty()) {
        const qreal indent =
            message.subType == kMSTACResult && context.phone ? 0 : buttonIndent(context.phone);
        placeButtons(item.buttons, left + indent, bottom + 10, style.button);
        bottom = item.buttons.first().rect.bottom();
    }
    item.height = std::ceil(bottom);
    return item;
}

// Sums the same pieces layoutItem uses for the left side, 70 on phones and 80 on desktop, and must
// change with them. The stop pill of the list is aligned by it.
qreal answerBubbleLeft(bool phone)
{
    return kSideMargin + kLogo + avatarGap(phone);
}

// At width 800 with 10 pixels per character, a line of 503.5 holds 50 characters, so 120
// characters count as 3 lines; at 20 per line that makes 80 pixels. Line breaks in the content are
// not counted. The result only has to be near, since the list replaces it once the item is laid
// out.
qreal estimateItemHeight(const Message& message, qreal width, const ItemStyle& style)
{
    const qreal lineWidth = std::max<qreal>(
        std::min((width - 2 * kSideMargin - kUserAvatar - 20) * 3 / 4, kBubbleMaxWidth) - 2 * kPadding, 40);
    const qreal perLine = std::max<qreal>(1, std::floor(lineWidth / style.estimatedCharWidth));
    // From the length alone, so that estimating a long conversation costs nothing per character.
    const qsizetype lines = 1 + qsizetype(message.content.size() / perLine);
    qreal height = std::max<qreal>(lines * style.lineSpacing + 2 * kPadding, kUserAvatar);
    if (message.subType == kMSTACResult || message.subType == kMSTACInit)
        height += 10 + kButtonHeight;
    return std::ceil(height);
}

} // namespace fenx::ui
