#include "ui/signin/SignInParts.h"

#include "account/CountDownBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/DragSurface.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowButtons.h"
#include "ui/signin/PasswordInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kSideMargin = 32;
constexpr int kFieldHeight = 44;
constexpr int kBarHeight = 40;
constexpr int kColumnWidth = 460;

} // namespace

QVBoxLayout* signInFrame(QWidget* page, const Platform& platform, bool scrolls)
{
    theme::fillBackground(page, &theme::Tokens::surface);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (platform.windowManager && !isPhone(platform.os)) {
        auto* bar = new DragSurface(platform.windowManager, page);
        bar->setObjectName(QStringLiteral("windowBar"));
        bar->setFixedHeight(kBarHeight);
        theme::windowColor(bar, &theme::Tokens::surface);
        auto* buttons = new QHBoxLayout(bar);
        buttons->setContentsMargins(0, 0, 8, 0);
        buttons->addStretch(1);
        buttons->addWidget(new WindowButtons(platform.windowManager, bar));
        outer->addWidget(bar);
    }
    auto* middle = new QHBoxLayout;
    if (scrolls) {
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(QStringLiteral("scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(scroll);
        middle->setContentsMargins(0, 0, 0, 0);
        inner->setLayout(middle);
        scroll->setWidget(inner);
        outer->addWidget(scroll, 1);
    } else {
        outer->addLayout(middle, 1);
    }
    auto* body = new QWidget(page);
    body->setMaximumWidth(kColumnWidth);
    middle->addStretch(1);
    middle->addWidget(body, 10);
    middle->addStretch(1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSideMargin, 16, kSideMargin, 24);
    column->setSpacing(14);
    return column;
}

QVBoxLayout* signInColumn(QWidget* page, const Platform& platform, const QString& heading, QPushButton** back,
                          bool scrolls)
{
    QVBoxLayout* column = signInFrame(page, platform, scrolls);
    auto* top = new QHBoxLayout;
    auto* backButton = new QPushButton(QStringLiteral("‹ 返回"), page);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setFlat(true);
    backButton->setCursor(Qt::PointingHandCursor);
    top->addWidget(backButton);
    top->addStretch(1);
    column->addLayout(top);
    auto* title = new QLabel(heading, page);
    title->setObjectName(QStringLiteral("heading"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    column->addWidget(title);
    column->addSpacing(12);
    // The button does nothing by itself: the caller connects the one handed out here. A caller
    // with no use for it may pass null.
    if (back)
        *back = backButton;
    return column;
}

QLineEdit* signInField(const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(kFieldHeight);
    return field;
}

PasswordInput* signInPassword(const QString& hint, QWidget* parent)
{
    auto* field = new PasswordInput(hint, parent);
    field->setMinimumHeight(kFieldHeight);
    return field;
}

void addCodeRow(QVBoxLayout* column, QLineEdit* code, QWidget* button)
{
    auto* row = new QHBoxLayout;
    // The stretch lets the field take the spare width while the button stays near its preferred
    // size.
    row->addWidget(code, 1);
    row->addWidget(button);
    column->addLayout(row);
}

void stylePrimary(QPushButton* button)
{
    button->setMinimumHeight(kFieldHeight);
    button->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(button, [] {
        return QStringLiteral("QPushButton { background: %1; color: %3; border: none;"
                              " border-radius: %2px; font-size: 16px; }")
            .arg(theme::tokens().primary.name())
            .arg(kFieldHeight / 2)
            .arg(theme::tokens().onPrimary.name());
    });
}

// The caller passes the label on each call because the busy state clears the button's text,
// leaving nothing to restore it from.
void showBusy(QPushButton* button, QWidget* spinner, bool busy, const QString& label)
{
    button->setEnabled(!busy);
    button->setText(busy ? QString() : label);
    spinner->setVisible(busy);
    // The spinner is placed by hand, in the button's coordinates, so it must be the button's
    // child. With a button of 200 by 44 and a spinner of 20 by 20 it lands at 90, 12. The sizes
    // are read at the time of the call.
    spinner->move((button->width() - spinner->width()) / 2, (button->height() - spinner->height()) / 2);
}

QPushButton* signInLink(const QString& text, QWidget* parent)
{
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(link, [] {
        return QStringLiteral("QPushButton { color: %1; border: none; }")
            .arg(theme::tokens().primaryText.name());
    });
    return link;
}

// Error keeps its kind; other kinds become warnings.
void tell(const AppContext& context, const signin::CheckFailure& failure)
{
    context.notify(failure.kind == signin::CheckFailure::Kind::Error ? Notifier::Kind::Error
                                                                     : Notifier::Kind::Warning,
                   failure.text);
}

// phone and holders are taken by value because the coroutine outlives the call: a reference to the
// caller's string could dangle once it suspends. The objects behind holders must still last until
// it finishes.
QCoro::Task<std::optional<QString>> requestSmsCode(SignInHolders holders, QString phone)
{
    // A phone that fails the check returns before the count-down starts, so the user can correct
    // it and ask again at once.
    if (const auto failure = signin::checkCodeRequest(phone)) {
        tell(holders.services, *failure);
        co_return std::nullopt;
    }
    // Started before the wait, so the count-down is already running while the request is under
    // way.
    holders.countDown.doCountDown();
    const Result<QString> sent = co_await holders.appWriter.sendSmsCode(phone);
    // Success takes all three: the status, a value, and a value that isn't empty. Anything else
    // ends in the error notice and no result.
    if (sent.status && sent.data && !sent.data->isEmpty())
        co_return signin::sentCodeOf(phone, *sent.data);
    holders.services.notify(Notifier::Kind::Error, sent.msg);
    co_return std::nullopt;
}

} // namespace fenx::ui
