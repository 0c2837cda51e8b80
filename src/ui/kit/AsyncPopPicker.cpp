/*
 * Builds a bottom sheet as a column of rows: an optional message, one row per action, a gap and a
 * cancel row. A tap or key on an action row calls choose, which copies the task, dismisses the
 * sheet and queues the task for a later turn of the event loop. There a free coroutine awaits it
 * and logs its exceptions, so nothing in that path needs the sheet any more. Rows paint their own
 * background, focus tint and press highlight, while the sheet view only clips the top corners.
 */
#include "ui/kit/AsyncPopPicker.h"

#include "ui/kit/AfterHandler.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <exception>

namespace fenx::ui {

namespace {

constexpr int kRowHeight = 52;
constexpr int kCancelHeight = 50;
constexpr int kGapHeight = 10;
constexpr int kFeedbackMs = 200;
const QColor kHairline(128, 128, 128, 51);
const QColor kGap(0xE5, 0xE3, 0xE4, 77);

// A tappable white row with a centred content, optionally a hairline along its bottom. The press
// highlight fades in and out. A tappable row is reached with Tab and chosen with Space or Enter.
class SheetRow final : public QWidget {
public:
    // An empty onTap makes the row inert: it gets an arrow cursor, takes no focus and passes mouse
    // and key events to the base class. The message row is built that way.
    SheetRow(QWidget* content, int height, bool hairline, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_hairline(hairline)
        , m_onTap(std::move(onTap))
        , m_feedback(new QVariantAnimation(this))
    {
        setFixedHeight(height);
        theme::repaintOnChange(this);
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (m_onTap)
            setFocusPolicy(Qt::TabFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content, 0, Qt::AlignCenter);
        // Without this the label or custom view would be the mouse target instead of the row.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_feedback->setDuration(kFeedbackMs);
        connect(m_feedback, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!m_onTap || event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        fade(1.0);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_onTap || event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        fade(0.0);
        // Letting go outside the row cancels the tap. The callback comes last because it may close
        // the sheet this row belongs to.
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (m_onTap && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
            return m_onTap();
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::tokens().surface);
        if (hasFocus()) {
            QColor tint = theme::tokens().primary;
            tint.setAlpha(30);
            painter.fillRect(rect(), tint);
        }
        // Before the first fade the animation has no value, which reads as 0 and draws no
        // highlight. A full press gives black at alpha 20, a half-finished fade alpha 10.
        const qreal pressed = m_feedback->currentValue().toReal();
        if (pressed > 0)
            painter.fillRect(rect(), QColor(0, 0, 0, qRound(20 * pressed)));
        if (m_hairline) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), kHairline);
        }
    }

private:
    // Starts from the value now on screen, so a quick release does not jump: let go at 0.4, the
    // highlight runs from 0.4 to 0 over the full 200 ms. The value is read before the end points
    // are replaced, and counts as 0 when there has been no fade yet.
    void fade(qreal to)
    {
        const QVariant from =
            m_feedback->currentValue().isValid() ? m_feedback->currentValue() : QVariant(0.0);
        m_feedback->stop();
        m_feedback->setStartValue(from);
        m_feedback->setEndValue(to);
        m_feedback->start();
    }

    bool m_hairline;
    std::function<void()> m_onTap;
    QVariantAnimation* m_feedback;
};

// The sheet's surface, its top corners cut round when asked.
class SheetView final : public QWidget {
public:
    SheetView(int topRadius, QWidget* parent)
        : QWidget(parent)
        , m_radius(topRadius)
    {}

protected:
    // The outline reaches one radius below the widget, which puts its lower round corners out of
    // sight: a sheet 216 high with radius 12 gets an outline 228 high. A mask is used because it
    // also clips the child rows, which fill their whole rectangles. It has to be rebuilt for each
    // new size.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_radius <= 0)
            return;
        QPainterPath outline;
        const QRectF area(rect());
        outline.addRoundedRect(area.adjusted(0, 0, 0, m_radius), m_radius, m_radius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }

private:
    int m_radius;
};

// The message row's grey reads on both schemes' surfaces; no role means that grey.
QLabel* rowLabel(const QString& text, theme::Role color, int pixels, bool bold)
{
    auto* label = plainLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    if (color)
        theme::colorText(label, color);
    else
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(QColor(Qt::gray).name()));
    return label;
}

// Runs outside the sheet, which is gone by the time the task resumes.
QCoro::Task<> runDetached(std::function<QCoro::Task<>()> task)
{
    // The task is a by-value parameter, so the callable and its captures live in this coroutine's
    // frame until the wait ends. Exceptions are caught here because the caller drops the returned
    // task and could not see them.
    try {
        co_await task();
    } catch (const std::exception& error) {
        qWarning() << "picker action failed:" << error.what();
    } catch (...) {
        qWarning() << "picker action failed";
    }
}

} // namespace

AsyncPopPicker::AsyncPopPicker(QList<AsyncItem> items, const QString& message, QWidget* messageView,
                               SheetShape shape)
    : m_items(std::move(items))
    , m_shape(shape)
{
    auto* sheetView = new SheetView(shape.topRadius, this);
    setSheet(sheetView);
    // White under the translucent gap as well.
    theme::fillBackground(sheetView, &theme::Tokens::surface);
    auto* column = new QVBoxLayout(sheetView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A ready-made view wins over the text, and with neither the sheet starts directly with its
    // actions.
    if (messageView || !message.isEmpty()) {
        QWidget* content = messageView ? messageView : rowLabel(message, nullptr, 15, false);
        auto* row = new SheetRow(content, kRowHeight, true, nullptr, sheetView);
        row->setMaximumHeight(kRowHeight);
        column->addWidget(row);
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const AsyncItem& item = m_items[i];
        QWidget* content = item.view ? item.view : rowLabel(item.text, &theme::Tokens::textStrong, 16, false);
        // The last action has no hairline because the gap follows it directly.
        const bool last = i == m_items.size() - 1;
        // The row holds an index rather than the item; this works because m_items is not changed
        // after construction.
        column->addWidget(new SheetRow(
            content, kRowHeight, !last, [this, i] { choose(i); }, sheetView));
    }
    auto* gap = new QWidget(sheetView);
    gap->setFixedHeight(kGapHeight);
    gap->setObjectName(QStringLiteral("gap"));
    gap->setStyleSheet(QStringLiteral("#gap { background: %1; }").arg(kGap.name(QColor::HexArgb)));
    gap->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(gap);
    column->addWidget(new SheetRow(
        rowLabel(QStringLiteral("取消"), &theme::Tokens::textStrong, 17, true), kCancelHeight, false,
        [this] { dismiss(); }, sheetView));
}

AsyncPopPicker* AsyncPopPicker::showOver(QWidget* host, QList<AsyncItem> items, const QString& message,
                                         QWidget* messageView, SheetShape shape)
{
    auto* picker = new AsyncPopPicker(std::move(items), message, messageView, shape);
    // Covers the whole top-level window, even when host is a small widget inside it.
    picker->coverWindow(host->window());
    return picker;
}

void AsyncPopPicker::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before dismiss, so the task no longer depends on the picker's list. The application
    // object serves as the context below because runAfterHandler drops an action whose context is
    // gone, and the picker may be deleted before the queued call arrives.
    std::function<QCoro::Task<>()> task = m_items[index].task;
    dismiss();
    // After the row's handler has returned: a task that opens a dialog spins a loop that deletes the sheet.
    if (task)
        runAfterHandler(QCoreApplication::instance(), [task] { runDetached(task); });
}

// Centres the sheet and rests it on the bottom edge. With a message and two actions it is 3 * 52 +
// 10 + 50 = 216 high, so in an 800 by 600 area with maxWidth 400 it lies at (200, 384), 400 wide.
// A maxWidth of 0 takes the full width.
QRect AsyncPopPicker::sheetGeometry(const QSize& area) const
{
    const int sheetHeight = sheet()->sizeHint().height();
    const int width = m_shape.maxWidth > 0 ? qMin(area.width(), m_shape.maxWidth) : area.width();
    return QRect((area.width() - width) / 2, area.height() - sheetHeight, width, sheetHeight);
}

} // namespace fenx::ui
