/*
 * Draws a gallery entry as a front card lying over a row of action buttons, and turns mouse input
 * into signals. One number, m_offset, says how far the front is shifted left; drags, the slide
 * animation and resizes all change it and then call place(), which sets the geometry. An event
 * filter on the front and its descendants tells a drag from a tap. The card acts on no choice
 * itself: it emits the example and leaves the rest to whoever is connected.
 */
#include "ui/autocode/ExampleCard.h"

#include "ui/kit/AfterHandler.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WhiteCard.h"
#include "util/Graphemes.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace fenx::ui {

namespace {

constexpr int kRadius = 15;
constexpr int kDragThreshold = 8;
const QColor kPromptBlue(0x1E, 0x88, 0xE5);

QColor actionColor(ExampleAction action)
{
    const theme::Tokens& t = theme::tokens();
    switch (action) {
    case ExampleAction::Delete:
        return t.errorFill;
    case ExampleAction::Pin:
        return t.stateIdle;
    case ExampleAction::Preview:
        return kPromptBlue;
    case ExampleAction::Share:
        return t.primary;
    }
    return t.primary;
}

// Shown of an entry's title and prompt at most (laying out megabytes of text would stall the window);
// a tap still copies or opens the whole of it.
constexpr qsizetype kTitleShown = 200;
constexpr qsizetype kPromptShown = 2000;

QLabel* text(const QString& content, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    // Titles and prompts come from the backend: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

// Sibling widgets stack in the order they are made, so m_front, created after m_actionRow, covers
// the buttons until it slides away.
ExampleCard::ExampleCard(AutoCodeExample example, QList<ExampleAction> actions, double revealedShare,
                         QWidget* parent)
    : QWidget(parent)
    , m_example(std::move(example))
    , m_actions(std::move(actions))
    , m_revealedShare(revealedShare)
    , m_actionRow(new QWidget(this))
    , m_front(new WhiteCard(kRadius, this))
    , m_slide(new QVariantAnimation(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* buttons = new QHBoxLayout(m_actionRow);
    buttons->setContentsMargins(0, 6, 0, 6);
    buttons->setSpacing(0);
    for (ExampleAction action : m_actions) {
        auto* button = new QPushButton(exampleActionLabel(action), m_actionRow);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(theme::pixelFont(font(), 14, true));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        theme::followStyleSheet(button, [action] {
            return QStringLiteral("QPushButton { background: %1; color: %2; border: none; }")
                .arg(actionColor(action).name(), theme::tokens().onPrimary.name());
        });
        // The card starts closing before the signal goes out, so a receiver already finds isOpen()
        // false.
        connect(button, &QPushButton::clicked, this, [this, action] {
            setOpen(false);
            emit actionChosen(m_example, action);
        });
        buttons->addWidget(button);
        m_buttons.append(button);
    }

    auto* title = text(shortenedText(m_example.title, kTitleShown), theme::pixelFont(font(), 35),
                       theme::tokens().primaryText, m_front);
    theme::colorText(title, &theme::Tokens::primaryText);
    title->setAlignment(Qt::AlignCenter);
    m_title = title;
    // Groups the heading and the prompt in one widget, so that a tap on either of them, or on the
    // gap between, counts as a tap on the prompt.
    auto* promptBox = new QWidget(m_front);
    auto* promptColumn = new QVBoxLayout(promptBox);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    promptColumn->setSpacing(6);
    promptColumn->addWidget(
        text(QStringLiteral("法术咒语"), theme::pixelFont(font(), 20, true), kPromptBlue, promptBox));
    QLabel* prompt = text(shortenedText(m_example.mainPrompt, kPromptShown), theme::pixelFont(font(), 15),
                          theme::tokens().textStrong, promptBox);
    theme::colorText(prompt, &theme::Tokens::textStrong);
    promptColumn->addWidget(prompt);
    promptBox->setCursor(Qt::PointingHandCursor);
    m_prompt = promptBox;

    auto* column = new QVBoxLayout(m_front);
    column->setContentsMargins(10, 10, 10, 14);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(promptBox);

    // Collected once the front's contents are complete, since a widget added later would not be
    // watched. The action buttons belong to m_actionRow and stay out of it, so they get their
    // clicks undisturbed.
    QList<QWidget*> watched = m_front->findChildren<QWidget*>();
    watched.append(m_front);
    for (QWidget* widget : watched)
        widget->installEventFilter(this);

    m_slide->setDuration(160);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toInt();
        place();
    });
}

QSize ExampleCard::sizeHint() const
{
    return QSize(600, heightForWidth(600));
}

// The card has no layout of its own. The front always gets the card's full width, so the height
// its layout needs at that width is the card's height.
int ExampleCard::heightForWidth(int width) const
{
    return m_front->layout()->heightForWidth(width);
}

int ExampleCard::revealedWidth() const
{
    return int(width() * m_revealedShare);
}

// Records the new state before the slide ends, so isOpen() tells the target and not the position.
// Opening emits opened() even if the card was open already.
void ExampleCard::setOpen(bool open)
{
    m_open = open;
    slideTo(open ? revealedWidth() : 0);
    if (open)
        emit opened(this);
}

QPushButton* ExampleCard::actionButton(ExampleAction action) const
{
    const qsizetype index = m_actions.indexOf(action);
    return index < 0 ? nullptr : m_buttons.at(index);
}

void ExampleCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The revealed width is a share of the card's width, so an open card needs a new offset: at a
    // share of 0.5, going from 600 to 800 wide moves it from 300 to 400.
    if (m_open)
        m_offset = revealedWidth();
    // The mask cuts the whole card to the rounded shape, including the square corners of the
    // buttons and the part of the front that has slid out.
    QPainterPath shape;
    shape.addRoundedRect(rect(), kRadius, kRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    place();
}

void ExampleCard::place()
{
    // The buttons stay fixed at the right edge and only the front moves. At 600 wide and a share
    // of 0.5 they take x 300 to 600, and a fully open front starts at -300.
    const int revealed = revealedWidth();
    m_actionRow->setGeometry(width() - revealed, 0, revealed, height());
    // Hidden while closed: the front's rounded corners would let its colours show through.
    m_actionRow->setVisible(m_offset > 0);
    m_front->setGeometry(-m_offset, 0, width(), height());
}

void ExampleCard::slideTo(int offset)
{
    // A running slide would go on overwriting m_offset. The new one starts from the current
    // offset, so a change of direction halfway does not jump; a card that is not visible goes
    // straight to the target.
    m_slide->stop();
    if (!isVisible()) {
        m_offset = offset;
        place();
        return;
    }
    m_slide->setStartValue(m_offset);
    m_slide->setEndValue(offset);
    m_slide->start();
}

bool ExampleCard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Global coordinates, because the front moves under the pointer during a drag and
        // positions within it would shift along.
        m_pressX = int(mouse->globalPosition().x());
        m_pressOffset = m_offset;
        m_dragged = false;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressX)
            break;
        // Positive means a move to the left. A press at 500 dragged to 420 gives 80, which is
        // added to the offset at the press and held between 0 and the revealed width. Below 8
        // pixels it is still a tap; once past that, the gesture stays a drag even if the pointer
        // returns.
        const int moved = *m_pressX - int(static_cast<QMouseEvent*>(event)->globalPosition().x());
        if (!m_dragged && std::abs(moved) < kDragThreshold)
            return true;
        m_dragged = true;
        m_slide->stop();
        m_offset = std::clamp(m_pressOffset + moved, 0, revealedWidth());
        place();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressX)
            break;
        m_pressX.reset();
        if (m_dragged) {
            // Settles on the nearer side: with 300 to reveal, 160 opens the card, while 150,
            // exactly half, closes it.
            setOpen(m_offset * 2 > revealedWidth());
            return true;
        }
        // On an open card a tap only closes it, and neither the title nor the prompt is reported.
        if (m_open) {
            setOpen(false);
            return true;
        }
        const QWidget* target = static_cast<QWidget*>(watched);
        if (target == m_title)
            emit titleTapped(m_example);
        else if (target == m_prompt || m_prompt->isAncestorOf(target))
            emit promptTapped(m_example);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Unlike the buttons, a menu entry emits the choice without closing the card first.
void ExampleCard::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu;
    for (ExampleAction action : m_actions) {
        addMenuEntry(menu, exampleActionLabel(action), this,
                     [this, action] { emit actionChosen(m_example, action); });
    }
    ContextMenuController::instance().show(this, menu, event->globalPos());
}

} // namespace fenx::ui
