#pragma once

#include "storage/Message.h"
#include "ui/chat/ItemText.h"
#include "ui/chat/MarkdownItemText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace fenx::ui {

// What a tap on a part of a message item asks for.
enum class ItemAction {
    Regenerate,   // "重新生成"
    Preview,      // "完整预览"
    Share,        // "分享"
    Save,         // "保存"
    ManualEdit,   // "手动修改"
    NewSpell,     // "新建法术"
    Examples,     // "法术示例"
    Instructions, // "使用说明"
    Stop,         // "停止发送"
    KeyLink,      // "这里" of the no-key hint
};

// What the list knows about one item beyond its message.
struct ItemContext {
    bool live = true;        // the live chat list, not a saved session
    bool isLast = false;     // the last message of the list
    bool isLastReal = false; // the last message that is not a system text
    bool phone = false;
    bool enableUserChange = false;
    bool selectMode = false;
    // An answer laid out as markdown rather than as plain text.
    bool markdown = false;
    // Shown length of a system text being written out; none for the whole text.
    std::optional<int> revealed;
    // Put around the last finished answer: text before (with a blank line) or after it.
    QString head;
    QString end;
};

struct ItemButton {
    ItemAction action;
    QString label;
    QRectF rect;
};

// The geometry of one message item at one width, in item coordinates (top of the item is 0). Painting
// and hit-testing both read it, so they never disagree.
struct ItemLayout {
    enum class Kind { User, System, Answer, Loading };
    Kind kind = Kind::Answer;
    qreal height = 0; // the item without the gap to the next one
    QRectF check;     // the selection mark in select mode
    QRectF avatar;    // the logo or the user's avatar
    QRectF bubble;
    QPointF textOrigin;
    std::shared_ptr<ItemText> text;
    std::shared_ptr<MarkdownItemText> markdown; // in place of text for an answer shown as markdown
    QColor bubbleColor;
    QColor textColor;
    QRectF bar;  // the blinking bar, when shown
    QRectF link; // "这里" of the no-key hint, when shown
    QList<ItemButton> buttons;

    // The laid-out text, plain or markdown; none for an item without text.
    const TextBody* body() const
    {
        return markdown ? static_cast<const TextBody*>(markdown.get()) : text.get();
    }
};

// Fonts and measures of the items.
struct ItemStyle {
    QFont text;
    QFont button;
    QFont stop;
    QFont code; // code in markdown answers
    // Measures of the text font for height estimates.
    qreal estimatedCharWidth = 10;
    qreal lineSpacing = 20;
    static ItemStyle standard(bool phone);
};

// Which item shows a message: questions, system texts, answers (loading while empty and busy).
ItemLayout::Kind itemKind(const Message& message);
// The text an item shows for its message.
QString shownText(const Message& message, const ItemContext& context);
// reuse: an earlier layout of the same message, whose unchanged paragraphs are taken over.
ItemLayout layoutItem(const Message& message, const ItemContext& context, qreal width, const ItemStyle& style,
                      const ItemLayout* reuse = nullptr);
// Where the bubbles of answers and system texts begin, from the row's left edge (outside select mode).
qreal answerBubbleLeft(bool phone);
// A cheap guess of the item's height, for messages far from the visible part of the list.
qreal estimateItemHeight(const Message& message, qreal width, const ItemStyle& style);

// The space between two items.
inline constexpr qreal kItemGap = 15;

} // namespace fenx::ui
