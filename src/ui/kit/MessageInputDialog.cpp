/*
 * Builds the panel from top to bottom: title, optional message, text field, and a row with the
 * cancel and save buttons. Cancel closes the surrounding dialog without calling onSave. Save reads
 * the field at the click and awaits onSave, so the button's task lasts as long as the caller's
 * work.
 */
#include "ui/kit/MessageInputDialog.h"

#include "ui/kit/AsyncButton.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kDesktopWidth = 350;
constexpr int kMargin = 20;
constexpr int kGap = 15;

} // namespace

MessageInputDialog::OnSave MessageInputDialog::immediate(std::function<void(QWidget*, const QString&)> onSave)
{
    // The co_return makes the lambda a coroutine although it awaits nothing, so a plain callback
    // fits the OnSave type.
    return [onSave = std::move(onSave)](QWidget* context, QString text) -> QCoro::Task<> {
        onSave(context, text);
        co_return;
    };
}

MessageInputDialog::MessageInputDialog(const Options& options, QWidget* parent)
    : QWidget(parent)
{
    if (!options.phone)
        setFixedWidth(kDesktopWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);

    auto* title = plainLabel(options.title, this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(theme::pixelFont(font(), 16, true));
    layout->addWidget(title);

    // A message has a gap of 15 on both sides; without one, a single gap separates the title from
    // the field.
    if (!options.message.isEmpty()) {
        auto* message = plainLabel(options.message, this);
        message->setWordWrap(true);
        message->setFont(theme::pixelFont(font(), 14, false));
        layout->addSpacing(kGap);
        layout->addWidget(message);
        layout->addSpacing(kGap);
    } else {
        layout->addSpacing(kGap);
    }

    m_field = new QLineEdit(options.initialText, this);
    m_field->setPlaceholderText(options.hintText);
    m_field->setFont(theme::pixelFont(font(), 13, false));
    m_field->setMinimumHeight(40);
    QLineEdit* field = m_field;
    // The tokens are read inside the callback, so each run uses the colours of the current theme.
    // It captures the field pointer and needs nothing else from the panel.
    theme::follow(m_field, [field] {
        const theme::Tokens& t = theme::tokens();
        // The placeholder colour goes through the palette; the style sheet below sets only the
        // background, text and border.
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, t.textSecondary);
        field->setPalette(palette);
        // The transparent border takes the same pixel as the focus border, so the text does not
        // shift when the field gains focus.
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: %2; color: %3; border: 1px solid transparent;"
                           " border-radius: 8px; padding: 0 10px; }"
                           "QLineEdit:focus { border: 1px solid %1; }")
                .arg(t.primary.name(), t.field.name(), t.text.name()));
    });
    layout->addWidget(m_field);
    layout->addSpacing(kGap);

    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setFlat(true);
    // Keeps Enter in the field from triggering cancel as the dialog's automatic default button.
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumSize(70, 35);
    theme::followStyleSheet(m_cancel, [] {
        return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }"
                              "QPushButton:pressed { background: %2; border-radius: 17px; }")
            .arg(theme::tokens().text.name(), theme::tokens().pressed.name());
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialogOf(this); });

    // Copied because the lambda outlives the constructor, while options is only a reference to the
    // caller's object.
    OnSave onSave = options.onSave;
    m_save = new AsyncButton(
        QStringLiteral("确定"),
        [onSave, field](QWidget* context) -> QCoro::Task<> {
            if (!onSave)
                co_return;
            // Taken before the await, so edits made while the save runs do not change what is
            // saved.
            const QString text = field->text();
            co_await onSave(context, text);
        },
        ButtonStyle::redAccent(), this);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
}

} // namespace fenx::ui
