/*
 * A centred row with a check mark, a text and a link, holding whether the agreement is accepted.
 * The value lives both in m_accepted and in the circle: a tap on the row goes through setAccepted,
 * a tap on the circle comes back through its changed signal. The preferences give the starting
 * value and are not written here.
 */
#include "ui/signin/ServerChecker.h"

#include "platform/Preferences.h"
#include "storage/PreferenceKeys.h"
#include "ui/kit/Theme.h"
#include "ui/signin/CheckCircle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace fenx::ui {

namespace {

constexpr int kCircleSize = 18;

} // namespace

// A missing preference counts as not accepted. The circle's initialiser reads m_accepted, so that
// member must be declared before m_circle.
ServerChecker::ServerChecker(const Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_accepted(preferences.getBool(prefkeys::kIsAcceptServer).value_or(false))
    , m_circle(new CheckCircle(m_accepted, kCircleSize, this))
{
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(m_circle);
    auto* text = new QLabel(QStringLiteral("我已阅读并同意"), this);
    // Lets clicks on the text fall through to the row, where they toggle the mark.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    auto* link = new QLabel(this);
    // The colour is written into the link's HTML, so the whole text is rebuilt to change it.
    theme::follow(link, [link] {
        link->setText(QStringLiteral("<a href=\"agreement\" style=\"color:%1; text-decoration:none\">"
                                     "《用户协议和个人隐私保护》</a>")
                          .arg(theme::tokens().primaryText.name()));
    });
    link->setObjectName(QStringLiteral("agreementLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    row->addWidget(link);
    row->addStretch(1);
    connect(link, &QLabel::linkActivated, this, &ServerChecker::agreementRequested);
    connect(m_circle, &CheckCircle::changed, this, [this](bool value) { m_accepted = value; });
}

void ServerChecker::setAccepted(bool accepted)
{
    m_accepted = accepted;
    // setValue does not report, so this does not come back through changed.
    m_circle->setValue(accepted);
}

void ServerChecker::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row cancels the tap. The row's full rectangle counts, including the
    // empty space at both ends.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    setAccepted(!m_accepted);
}

} // namespace fenx::ui
