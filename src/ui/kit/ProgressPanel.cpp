#include "ui/kit/ProgressPanel.h"

#include "ui/kit/DialogSupport.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr int kWidth = 350;
constexpr int kMargin = 20;

} // namespace

ProgressPanel::ProgressPanel(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_bar(new ProgressBar(this))
    , m_percent(new QLabel(QStringLiteral("0%"), this))
{
    setFixedWidth(kWidth);
    auto* heading = plainLabel(title, this);
    heading->setFont(theme::pixelFont(font(), 16, true));
    auto* line = plainLabel(text, this);
    line->setWordWrap(true);
    line->setFont(theme::pixelFont(font(), 14, false));
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    m_percent->setFont(theme::pixelFont(font(), 12, false));
    m_percent->setAlignment(Qt::AlignRight);
    theme::colorText(m_percent, &theme::Tokens::textSecondary);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addSpacing(12);
    column->addWidget(line);
    column->addSpacing(14);
    column->addWidget(m_bar);
    column->addSpacing(8);
    column->addWidget(m_percent);
}

void ProgressPanel::setShare(double share)
{
    // Lower or repeated values are ignored, so after 0.6 a 0.4 leaves bar and label alone.
    if (share <= m_bar->share())
        return;
    m_bar->setShare(share);
    // Reads the share back after the bar has clamped it, so 1.2 shows 100%. Rounding down keeps
    // 0.999 at 99%.
    m_percent->setText(QString::number(int(std::floor(m_bar->share() * 100))) + QLatin1Char('%'));
}

double ProgressPanel::share() const
{
    return m_bar->share();
}

QDialog* showProgress(ProgressPanel* panel, QWidget* parent)
{
    QDialog* dialog = stickyDialog(panel, parent ? parent->window() : nullptr);
    // Opens without blocking, so the caller can go on reporting progress to panel.
    dialog->open();
    return dialog;
}

} // namespace fenx::ui
