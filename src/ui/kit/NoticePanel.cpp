#include "ui/kit/NoticePanel.h"

#include "ui/kit/CappedText.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/ImageSource.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kWidth = 320;
constexpr int kMargin = 20;
constexpr int kPictureMaxSide = 1200;
// The text's and the picture's most height, so the button stays on the screen.
constexpr int kBodyMaxHeight = 360;

} // namespace

NoticePanel::NoticePanel(Options options, QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(options.buttonText, this))
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(14);

    auto* title = plainLabel(options.title, this);
    title->setObjectName(QStringLiteral("noticeTitle"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme::pixelFont(font(), 16, true));
    column->addWidget(title);

    if (!options.pictureUrl.isEmpty()) {
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumHeight(120);
        column->addWidget(picture);
        const QPointer<QLabel> target(picture);
        loadImage(options.network, options.pictureUrl, kPictureMaxSide).then([target](const QImage& image) {
            if (!target || image.isNull())
                return;
            const QImage fitted = image.scaled(kWidth - 2 * kMargin, kBodyMaxHeight, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
            target->setPixmap(QPixmap::fromImage(fitted));
        });
    } else {
        auto* text = new CappedText(kBodyMaxHeight, this);
        text->label()->setObjectName(QStringLiteral("noticeText"));
        text->label()->setFont(theme::pixelFont(font(), 14));
        text->setText(options.text);
        column->addWidget(text);
    }

    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(34);
    theme::followStyleSheet(m_button, [] {
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                              " border-radius: 17px; padding: 0 24px; }")
            .arg(theme::tokens().primary.name(), theme::tokens().onPrimary.name());
    });
    column->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this, onClose = std::move(options.onClose)] {
        if (onClose)
            onClose();
        closeDialogOf(this, true);
    });
}

QDialog* showNotice(NoticePanel::Options options, QWidget* parent)
{
    // The dialog is given the top-level window that parent sits in, or null without a parent.
    QDialog* dialog = stickyDialog(new NoticePanel(std::move(options)), parent ? parent->window() : nullptr);
    dialog->open();
    return dialog;
}

} // namespace fenx::ui
