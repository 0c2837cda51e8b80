#include "ui/chat/ChatInput.h"

#include "platform/Notifier.h"
#include "ui/chat/SendIcon.h"
#include "ui/kit/Theme.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QTextBlock>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr int kMinLines = 1;
constexpr int kMaxLines = 10;
const QString kEmptyWarning = QStringLiteral("请先输入信息!");
const QString kBusyWarning = QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！");

} // namespace

ChatInput::ChatInput(const AppContext& context, bool desktop, BusyCheck busy, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_desktop(desktop)
    , m_busy(std::move(busy))
    , m_field(new QPlainTextEdit(this))
    , m_send(new SendIcon(this))
{
    QFont font(theme::kFontFamily);
    font.setPixelSize(13);
    m_field->setFont(font);
    m_field->setPlaceholderText(QStringLiteral("请输入内容..."));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons, as in every other field; a tab character is hardly ever meant in a
    // question.
    m_field->setTabChangesFocus(true);
    theme::followStyleSheet(m_field, [] {
        return QStringLiteral("QPlainTextEdit { background: %2; color: %3; border: 1px solid transparent;"
                              " border-radius: 8px; padding: 10px 35px 0px 20px; }"
                              "QPlainTextEdit:focus { border: 1px solid %1; }")
            .arg(theme::tokens().primary.name(), theme::tokens().surface.name(), theme::tokens().text.name());
    });
    m_field->installEventFilter(this);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 13));
    setGraphicsEffect(shadow);
    connect(m_field, &QPlainTextEdit::textChanged, this, &ChatInput::fitHeight);
    connect(m_send, &SendIcon::tapped, this, &ChatInput::trySend);
    fitHeight();
}

void ChatInput::setHint(const QString& hint)
{
    m_field->setPlaceholderText(hint);
}

void ChatInput::setBusy(bool busy)
{
    m_send->setBusy(busy);
}

void ChatInput::trySend()
{
    // The text is copied before the clear, and the clear precedes the signal so that the box is
    // already empty when the receiver runs. Only an empty string is refused; spaces count as text.
    const QString text = m_field->toPlainText();
    if (text.isEmpty()) {
        m_context.notify(Notifier::Kind::Warning, kEmptyWarning);
        return;
    }
    m_field->clear();
    emit send(text);
}

bool ChatInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn)
        emit focused();
    if (watched != m_field || !m_desktop || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Control+Enter and Shift+Enter are the line break.
        m_field->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    if (m_busy && m_busy()) {
        m_context.notify(Notifier::Kind::Warning, kBusyWarning);
        return true;
    }
    trySend();
    return true;
}

void ChatInput::fitHeight()
{
    const QFontMetrics metrics(m_field->font());
    // Wrapped lines count too, and a block not yet laid out counts as one. With a line spacing of
    // 17, 3 lines give 3 * 17 + 24 = 75 pixels, and 14 lines are clamped to 10 and give 194.
    int lines = 0;
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, kMinLines, kMaxLines);
    const int height = lines * metrics.lineSpacing() + 10 + 14;
    setFixedHeight(std::max(height, m_send->height() + 2));
}

void ChatInput::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_field->setGeometry(rect());
    m_send->move(width() - m_send->width() - 1, height() - m_send->height() - 1);
    // A new width can wrap the text differently, so the height is worked out again.
    fitHeight();
}

} // namespace fenx::ui
