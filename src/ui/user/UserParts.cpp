/*
 * Supplies the frame and the basic pieces for small pages: a page gets its background, app bar and
 * body column in one call, then fills the column with cards and text lines.
 */
#include "ui/user/UserParts.h"

#include "ui/kit/CustomAppBar.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {
constexpr int kBodyMargin = 12;
constexpr int kCardRadius = 8;
} // namespace

// The outer layout has no margins, so the bar reaches the edges while only the body is inset. The
// page must not have a layout yet.
QVBoxLayout* layOutUserPage(QWidget* page, const Platform& platform, const QString& title, CustomAppBar** bar)
{
    theme::fillBackground(page, theme::pageRole(isPhone(platform.os)));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* appBar = new CustomAppBar(platform.windowManager, title, page);
    outer->addWidget(appBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    body->setSpacing(kBodyMargin);
    outer->addLayout(body, 1);
    if (bar)
        *bar = appBar;
    return body;
}

QFrame* whiteCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("card"));
    // The selector goes by object name, so renaming the card drops its style. The first arg()
    // fills %1, the radius, although %2 stands earlier in the text.
    theme::followStyleSheet(card, [] {
        return QStringLiteral("QFrame#card { background: %2; border: none; border-radius: %1px; }")
            .arg(kCardRadius)
            .arg(theme::tokens().surface.name());
    });
    return card;
}

QLabel* userText(const QString& text, int pixels, bool bold, theme::Role color, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    // A role is a pointer to a token member; null leaves the label's default colour.
    if (color)
        theme::colorText(label, color);
    return label;
}

} // namespace fenx::ui
