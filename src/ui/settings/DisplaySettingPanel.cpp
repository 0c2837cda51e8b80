/*
 * Shows the display settings as a group of exclusive buttons and a switch, and writes each click
 * straight back to them. The settings object holds the only copy of the choices: its change
 * signals lead to showChoices, which sets the controls from it, so a change made elsewhere appears
 * here too. The same controls are laid out as rows or as a strip, depending on the form.
 */
#include "ui/settings/DisplaySettingPanel.h"

#include "ui/kit/Theme.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/settings/SettingsParts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

using Appearance = DisplaySettings::Appearance;

constexpr int kRowMargin = 20;
constexpr int kRowHeight = 44;
constexpr int kLabelPixels = 14;
constexpr int kSegmentHeight = 30;

struct Choice {
    Appearance appearance;
    const char* label;
};
// The order here is the order of the buttons from left to right. The labels are UTF-8 bytes and
// are decoded when the buttons are made.
constexpr Choice kChoices[] = {
    {Appearance::Light, "浅色"},
    {Appearance::Dark, "深色"},
    {Appearance::System, "跟随系统"},
};

// A label and its control, kept apart by a stretch in the rows and by a small gap in the strip.
QWidget* row(const QString& label, QWidget* control, bool stretch, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    auto* text = new QLabel(label, line);
    // The style sheet of the panel selects the label by this name, so both must change together.
    text->setObjectName(QStringLiteral("rowLabel"));
    QFont font = text->font();
    font.setPixelSize(kLabelPixels);
    text->setFont(font);
    layout->addWidget(text);
    if (stretch)
        layout->addStretch();
    layout->addWidget(control);
    return line;
}

// The sheet is set on the panel and reaches the labels and buttons inside it. The checked rule
// comes last because rules of equal weight are settled by order: a checked button under the mouse
// keeps the primary colour instead of the hover colour.
QString segmentStyle()
{
    const theme::Tokens& t = theme::tokens();
    return QStringLiteral("QLabel#rowLabel { color: %1; background: transparent; }"
                          "QPushButton { background: %2; color: %1; border: 1px solid %3;"
                          " border-radius: 6px; padding: 0 12px; }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:focus { border-color: %5; }"
                          "QPushButton:checked { background: %5; color: %6; border-color: %5; }")
        .arg(t.text.name(), t.field.name(), t.border.name(), t.surfaceHover.name(), t.primary.name(),
             t.onPrimary.name());
}

} // namespace

DisplaySettingPanel::DisplaySettingPanel(DisplaySettings& display, Form form, QWidget* parent)
    : QWidget(parent)
    , m_display(display)
    , m_appearance(new QButtonGroup(this))
    , m_markdown(new ToggleSwitch(this))
{
    const bool strip = form == Form::Strip;
    // The two layout classes have no common pointer type for the conditional, so one side is cast
    // to their base.
    QBoxLayout* lines = strip ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    if (strip)
        lines->addWidget(panelHeading(QStringLiteral("显示"), this));

    auto* segments = new QWidget(this);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(4);
    for (const Choice& choice : kChoices) {
        auto* button = new QPushButton(QString::fromUtf8(choice.label), segments);
        button->setCheckable(true);
        button->setFixedHeight(kSegmentHeight);
        button->setCursor(Qt::PointingHandCursor);
        // The enum value serves as the button id, which lets appearanceButton find a button and
        // the click handler turn the id back into an appearance.
        m_appearance->addButton(button, static_cast<int>(choice.appearance));
        segmentRow->addWidget(button);
    }
    m_appearance->setExclusive(true);
    lines->addWidget(row(QStringLiteral("外观"), segments, !strip, this));

    m_markdown->setObjectName(QStringLiteral("chatMarkdown"));
    m_markdown->setFocusPolicy(Qt::StrongFocus);
    lines->addWidget(row(QStringLiteral("对话中渲染 Markdown"), m_markdown, !strip, this));
    // Takes up the leftover space, keeping the rows at the top or the strip at the left.
    lines->addStretch();

    theme::follow(this, [this] { setStyleSheet(segmentStyle()); });
    showChoices();
    // idClicked comes from clicks and not from setChecked, so showChoices cannot write an
    // appearance back through this connection.
    connect(m_appearance, &QButtonGroup::idClicked, this,
            [this](int id) { m_display.setAppearance(static_cast<Appearance>(id)); });
    connect(m_markdown, &ToggleSwitch::clicked, this, [this](bool on) { m_display.setChatMarkdown(on); });
    connect(&m_display, &DisplaySettings::appearanceChanged, this, &DisplaySettingPanel::showChoices);
    connect(&m_display, &DisplaySettings::chatMarkdownChanged, this, &DisplaySettingPanel::showChoices);
}

QAbstractButton* DisplaySettingPanel::appearanceButton(Appearance appearance) const
{
    return m_appearance->button(static_cast<int>(appearance));
}

void DisplaySettingPanel::showChoices()
{
    // Checking one button unchecks the others because the group is exclusive. The lookup gives
    // null for an appearance without an entry in kChoices, so a new enum value needs one before it
    // can be shown.
    appearanceButton(m_display.appearance())->setChecked(true);
    m_markdown->setChecked(m_display.chatMarkdown());
}

} // namespace fenx::ui
