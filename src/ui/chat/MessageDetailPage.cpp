/*
 * Shows one message on its own page, as plain text or as markdown, with its cost in a row at the
 * bottom. The constructor builds the page and leaves it in plain mode. Each change of mode goes
 * through setMarkdown(), which is also run again when the theme changes. A click on the markdown
 * column reaches it through the event filter. openMessageDetail() logs the opening and pushes the
 * page on the navigator.
 */
#include "ui/chat/MessageDetailPage.h"

#include "remote/Services.h"
#include "ui/kit/PageViews.h"

#include "remote/AnalyticsNames.h"
#include "ui/chat/SlicedPlainText.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/markdown/MarkdownShow.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Callers may pass labels without a parent; box takes them over and deletes them with itself.
QWidget* column(QLabel* top, QLabel* bottom, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    top->setParent(box);
    bottom->setParent(box);
    bottom->setAlignment(Qt::AlignCenter);
    layout->addWidget(top);
    layout->addWidget(bottom);
    return box;
}

} // namespace

MessageDetailPage::MessageDetailPage(Services& services, Message message, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_bodies(new QStackedWidget(this))
    , m_services(services)
{
    reportPageViews(this, services.logging, umeng::kDoubleClickPage);
    theme::fillBackground(this, &theme::Tokens::surface);

    auto* bar = new CustomAppBar(services.platform.windowManager, QStringLiteral("消息详情"), this);

    auto* plain = new SlicedPlainText(m_message.content, m_bodies);
    plain->setObjectName(QStringLiteral("plainBody"));
    plain->setFrameShape(QFrame::NoFrame);
    QFont plainFont = plain->font();
    plainFont.setPixelSize(18);
    plain->setFont(plainFont);
    // The plain body has to be added first: setMarkdown() picks the bodies by index, 0 for plain
    // and 1 for markdown.
    m_bodies->addWidget(plain);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(18, 0, 18, 0);
    bodyLayout->addWidget(m_bodies);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    // The colour is read inside the lambda, so each run of it picks up the theme of that moment.
    theme::followStyleSheet(divider, [] {
        return QStringLiteral("background: %1; border: none;").arg(theme::tokens().divider.name());
    });

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(54);
    // The cost is widened before it is multiplied, so a large product is not formed in 32 bits. A
    // cost of 3 with multiple 2 shows 6.
    m_cost = new QLabel(QString::number(qint64(m_message.cost) * m_message.multiple));
    m_cost->setObjectName(QStringLiteral("cost"));
    theme::followStyleSheet(
        m_cost, [] { return QStringLiteral("color: %1;").arg(theme::tokens().primaryText.name()); });
    m_markdownState = new QLabel;
    m_markdownState->setObjectName(QStringLiteral("markdownState"));
    m_markdownColumn = column(boldLabel(QStringLiteral("markdown"), nullptr), m_markdownState, bottom);
    m_markdownColumn->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so the page watches its events. Releases over the two
    // labels arrive as well, since a plain text QLabel leaves them to its parent.
    m_markdownColumn->installEventFilter(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(column(boldLabel(QStringLiteral("铎值消耗"), nullptr), m_cost, bottom), 1);
    bottomLayout->addWidget(m_markdownColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
    layout->addWidget(divider);
    layout->addWidget(bottom);
    // This also fills in the state label, so it must come after the label and the plain body are
    // made.
    setMarkdown(false);
    // The state label's colour depends on the mode as well as the theme, so the current mode is
    // applied again.
    connect(&theme::notifier(), &theme::Notifier::changed, this, [this] { setMarkdown(m_markdown); });
}

QWidget* MessageDetailPage::body() const
{
    // Follows the mode: the plain text, or the markdown view while markdown is on.
    return m_bodies->currentWidget();
}

void MessageDetailPage::setMarkdown(bool on)
{
    m_markdown = on;
    // The markdown view is made on the first switch and then kept, so later switches only change
    // the index, and a page left in plain mode never builds one.
    if (on && !m_markdownView) {
        m_markdownView = new MarkdownShow(m_message.content, m_bodies);
        m_markdownView->setObjectName(QStringLiteral("markdownBody"));
        m_bodies->addWidget(m_markdownView);
    }
    m_bodies->setCurrentIndex(on ? 1 : 0);
    m_markdownState->setText(on ? QStringLiteral("启用") : QStringLiteral("未启用"));
    m_markdownState->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((on ? theme::tokens().primaryText : theme::tokens().textSecondary).name()));
}

bool MessageDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left button release on the column toggles. Returning true ends its handling here, and
    // other events take their usual way.
    if (watched == m_markdownColumn && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_services.logging.onEvent(umeng::kShowMarkdown, umeng::kDoubleClickPage);
        setMarkdown(!m_markdown);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void openMessageDetail(Services& services, QWidget* from, const Message& message, const QString& page)
{
    // Without a navigator around from, nothing is opened and nothing is logged.
    Navigator* navigator = Navigator::of(from);
    if (!navigator)
        return;
    services.logging.onEvent(umeng::kDoubleClick, page);
    // The page takes the message by value, so the caller's copy need not outlive this call.
    navigator->push(FadeRouter(new MessageDetailPage(services, message)));
}

} // namespace fenx::ui
