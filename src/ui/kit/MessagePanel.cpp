/*
 * Builds a message box whose body is either scrollable text or a picture that arrives later. The
 * content and the buttons are created first, then placed in a column that differs by device: on a
 * phone the warning icon sits beside the title, on a desktop it has its own column on the left. A
 * picture box has no warning icon and a single confirm button across the full width. A text box
 * adds cancel and, when both its text and task are given, a further action.
 */
#include "ui/kit/MessagePanel.h"

#include "ui/kit/CappedText.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ImageSource.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kDesktopWidth = 350;
constexpr int kMargin = 20;
constexpr int kContentGap = 15;
constexpr int kIconSize = 24;
constexpr int kTextMaxHeight = 360;
const QColor kOrange(0xFF, 0x98, 0x00);
const QSize kPhoneButtonMinimum(70, 35);

// A picture fitted inside the width it is given, keeping its proportions.
class FittedImage final : public QWidget {
public:
    explicit FittedImage(QWidget* parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Makes layouts ask heightForWidth(), so the height follows the picture's proportions.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setImage(const QImage& image)
    {
        m_image = image;
        // The height changes from 0 once a picture is set, so the layout has to measure again;
        // update() alone would only repaint the old area.
        updateGeometry();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // No space is taken until a picture is set, and the width check guards the division below.
        if (m_image.isNull() || m_image.width() == 0)
            return 0;
        // Multiplying first keeps the integer division accurate: a 620 × 400 picture at width 310
        // gives 200, while 400 / 620 first would give 0.
        return width * m_image.height() / m_image.width();
    }
    QSize sizeHint() const override
    {
        // The width inside the desktop margins: 350 - 2 * 20 = 310.
        return QSize(kDesktopWidth - 2 * kMargin, heightForWidth(kDesktopWidth - 2 * kMargin));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The widget may get a different shape than it asked for, so the picture is fitted again
        // and centred. In 310 × 100, a 620 × 400 picture is drawn 155 × 100, starting at x = 77.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

QLabel* warningIcon(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(kIconSize, kIconSize);
    label->setPixmap(iconPixmap(QStringLiteral("warning"), kOrange, kIconSize, label->devicePixelRatioF()));
    return label;
}

} // namespace

MessagePanel::MessagePanel(const Options& options, QWidget* parent)
    : QWidget(parent)
{
    const bool phone = options.phone;
    if (!phone)
        setFixedWidth(kDesktopWidth);

    auto* title = new ElidedLabel(options.title, 2, this);
    title->setFont(theme::pixelFont(font(), 16, true));

    // The content: the text, or the picture loaded from its address.
    QWidget* content = nullptr;
    if (options.isImage) {
        auto* picture = new FittedImage(this);
        // The panel may be closed while the picture loads; the QPointer then turns null and the
        // late result is dropped.
        QPointer<FittedImage> target(picture);
        // The default origin applies, so the message may name a resource or an http(s) address,
        // but not a local file. A failed load gives a null image, which leaves the picture at
        // height 0.
        loadImage(options.network, options.message).then([target](const QImage& image) {
            if (target)
                target->setImage(image);
        });
        content = picture;
    } else {
        // Texts may come from the replaceable text table: a long one scrolls above the buttons.
        auto* text = new CappedText(kTextMaxHeight, this);
        text->label()->setFont(theme::pixelFont(font(), 14, false));
        text->setText(options.message);
        content = text;
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_confirm = new AsyncButton(options.confirmText, options.onConfirm, ButtonStyle::redAccent(), this);
    if (options.isImage) {
        buttons->addWidget(m_confirm, 1);
    } else {
        buttons->addStretch(1);
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        m_cancel->setCursor(Qt::PointingHandCursor);
        m_cancel->setAutoDefault(false);
        m_cancel->setFont(theme::pixelFont(font(), 12, false));
        // Must come before the style below, which takes its corner radius from this height: 35 / 2
        // = 17 on a phone, 30 / 2 = 15 on a desktop.
        m_cancel->setMinimumSize(phone ? kPhoneButtonMinimum : QSize(0, 30));
        theme::followStyleSheet(m_cancel, [radius = m_cancel->minimumHeight() / 2] {
            const theme::Tokens& t = theme::tokens();
            // The first arg() fills %1, the lowest marker, and the second fills %2 to %5 in order,
            // so the radius has to stay first.
            return QStringLiteral("QPushButton { background: %2; color: %3;"
                                  " border: 1px solid %4; border-radius: %1px;"
                                  " padding: 0 14px; }"
                                  "QPushButton:pressed { background: %5; }")
                .arg(radius)
                .arg(t.surface.name(), t.text.name(), t.border.name(), t.pressed.name());
        });
        connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialogOf(this); });
        buttons->addWidget(m_cancel);
        buttons->addWidget(m_confirm);
        if (!options.otherText.isEmpty() && options.otherTask) {
            // The second action keeps something ("保存"): nothing is destroyed, so it is not red.
            m_other = new AsyncButton(options.otherText, options.otherTask, ButtonStyle::primary(), this);
            buttons->addWidget(m_other);
        }
    }
    if (!phone) {
        // Desktop buttons take their natural size.
        m_confirm->setMinimumSize(QSize(0, 30));
        if (m_other)
            m_other->setMinimumSize(QSize(0, 30));
    }

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    root->setSpacing(0);

    if (phone) {
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        // Equal stretches on both sides keep the icon and title centred together.
        header->addStretch(1);
        if (!options.isImage)
            header->addWidget(warningIcon(this));
        header->addWidget(title);
        header->addStretch(1);
        column->addLayout(header);
    } else {
        if (!options.isImage) {
            auto* iconColumn = new QVBoxLayout;
            iconColumn->addWidget(warningIcon(this));
            // Pushes the icon to the top, level with the title, however tall the text grows.
            iconColumn->addStretch(1);
            root->addLayout(iconColumn);
            root->addSpacing(20);
        }
        column->addWidget(title);
    }
    column->addSpacing(kContentGap);
    column->addWidget(content);
    column->addSpacing(kContentGap);
    column->addLayout(buttons);
    // The column takes all the width left over: beside a desktop icon that is 350 - 40 - 24 - 20 =
    // 266.
    root->addLayout(column, 1);
}

} // namespace fenx::ui
