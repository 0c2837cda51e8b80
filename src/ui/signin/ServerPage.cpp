/*
 * Builds a sign-in style page around the agreement text, which is read from the Qt resources at
 * construction and handed to a markdown widget in a scroll area.
 */
#include "ui/signin/ServerPage.h"

#include "ui/markdown/MarkdownWidget.h"
#include "ui/signin/SignInParts.h"

#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// Gives an empty string when the resource can't be opened, so the page still appears with its
// heading and back button.
QString agreementText()
{
    QFile file(QStringLiteral(":/assets/texts/agreement.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

ServerPage::ServerPage(const Platform& platform, QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = nullptr;
    QVBoxLayout* column = signInColumn(this, platform, QStringLiteral("用户协议和个人隐私保护"), &back);
    connect(back, &QPushButton::clicked, this, &ServerPage::backRequested);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("agreement"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new MarkdownWidget(agreementText(), scroll));
    // The stretch gives the scroll area the height left under the heading.
    column->addWidget(scroll, 1);
}

} // namespace fenx::ui
