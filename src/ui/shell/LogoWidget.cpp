/*
 * Lays out the logo and slogan with three widgets for a failed start beneath them: a restore
 * button, a repair button and a reason line. Those three start hidden, and setStartFailed alone
 * decides which of them show. The buttons do no repair work themselves; their clicks are passed on
 * as restoreRequested and repairRequested.
 */
#include "ui/shell/LogoWidget.h"

#include "ui/kit/CirclePixmap.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kLogoRadius = 50;

// Cuts the logo to a circle 2 * 50 = 100 across; the pixel ratio is passed along so that it can be
// drawn sharply on dense screens.
QPixmap circleLogo(qreal devicePixelRatio)
{
    return circlePixmap(QPixmap(QStringLiteral(":/assets/images/app_logo.png")), 2 * kLogoRadius,
                        devicePixelRatio);
}

} // namespace

LogoWidget::LogoWidget(QWidget* parent)
    : QWidget(parent)
    , m_restore(new QPushButton(this))
    , m_repair(new QPushButton(QStringLiteral("不能启动? 点击立即修复!"), this))
    , m_reason(new QLabel(this))
{
    auto* logo = new QLabel(this);
    logo->setPixmap(circleLogo(devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);

    auto* slogan = new QLabel(QStringLiteral("与未来对话"), this);
    slogan->setAlignment(Qt::AlignCenter);
    QFont sloganFont = slogan->font();
    sloganFont.setPixelSize(16);
    sloganFont.setBold(true);
    slogan->setFont(sloganFont);
    theme::colorText(slogan, &theme::Tokens::textSecondary);

    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_repair->setObjectName(QStringLiteral("repairButton"));
    // Both buttons share one look. The style sheet is given as a function, so the colours are read
    // from the theme tokens whenever it runs and not fixed here.
    for (QPushButton* button : {m_restore, m_repair}) {
        button->setMinimumSize(200, 36);
        button->setCursor(Qt::PointingHandCursor);
        theme::followStyleSheet(button, [] {
            // %1 appears twice, for the text and the border, and one argument fills both places;
            // %2 is the hover tint.
            return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                  " border-radius: 6px; padding: 0 16px; }"
                                  "QPushButton:hover { background: %2; }")
                .arg(theme::tokens().primaryText.name(), theme::tokens().selectedTint.name());
        });
        button->hide();
    }
    // Signal to signal: the owner of this widget does the restore or the repair.
    connect(m_restore, &QPushButton::clicked, this, &LogoWidget::restoreRequested);
    connect(m_repair, &QPushButton::clicked, this, &LogoWidget::repairRequested);

    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setWordWrap(true);
    theme::followStyleSheet(m_reason, [] {
        return QStringLiteral("color: %1; font-size: 12px;").arg(theme::tokens().textSecondary.name());
    });
    m_reason->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    // This stretch and the one at the end keep the content centred vertically. Hidden widgets take
    // no room in the layout, so the logo moves up when the repair offer appears.
    layout->addStretch();
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(slogan, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_restore, 0, Qt::AlignHCenter);
    layout->addWidget(m_repair, 0, Qt::AlignHCenter);
    layout->addWidget(m_reason, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void LogoWidget::setStartFailed(bool failed, const QString& reason, const QString& snapshotTakenAt)
{
    // Set even when no time is given: the text then has empty brackets, but the next line keeps
    // the button hidden.
    m_restore->setText(QStringLiteral("从自动备份恢复（%1）").arg(snapshotTakenAt));
    // A restore needs both a failure and a snapshot. With failed = true and an empty time, the
    // repair button shows alone; with failed = false all three widgets hide, whatever the other
    // arguments say.
    m_restore->setVisible(failed && !snapshotTakenAt.isEmpty());
    m_repair->setVisible(failed);
    // The reason may quote the remote record or a file.
    setPlainText(m_reason, reason.isEmpty() ? QString() : QStringLiteral("启动失败：") + reason);
    // Without a reason the empty label is hidden too, so it adds no gap below the buttons.
    m_reason->setVisible(failed && !reason.isEmpty());
}

} // namespace fenx::ui
