/*
 * Stacks a label, a ConfigField and an explanation in one column, leaving out what a caller passes
 * as empty. The public constructor builds the plain variants, while the static factory goes
 * through the private constructor and fills the members itself, as its label shares a line with
 * other controls. After either route the field exists, which text() relies on.
 */
#include "ui/settings/ConfigInput.h"

#include "ui/kit/Theme.h"
#include "ui/settings/ConfigField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kLabelPixels = 14;
constexpr int kNotePixels = 13;
constexpr int kKeyTextPixels = 12;
constexpr int kKeyRadius = 12;
constexpr int kGap = 6;

const QString kKeyLabel = QStringLiteral("设置接口密钥");
const QString kKeyHint = QStringLiteral("请输入 SECRET KEY ");
const QString kKeyNote =
    QStringLiteral("芬铎允许用户使用密钥进行私有模式访问（无论是否登录），应用也不会限制您的使"
                   "用次数，使用时也不会消耗铎值。");

QLabel* textLabel(const QString& text, int pixels, theme::Role color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setWordWrap(true);
    // The role is a pointer to a member of the theme tokens; null leaves the label with the colour
    // it gets from its surroundings.
    if (color)
        theme::colorText(label, color);
    return label;
}

} // namespace

ConfigInput::ConfigInput(QWidget* parent)
    : QWidget(parent)
{}

ConfigInput::ConfigInput(const QString& text, Keyboard keyboard, const QString& label, const QString& hint,
                         const QString& explanation, int radius, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    if (!label.isEmpty()) {
        m_label = textLabel(label, kLabelPixels, nullptr, this);
        column->addWidget(m_label);
    }
    m_field = new ConfigField(text, hint, kLabelPixels, radius, this);
    // This only steers input methods such as on-screen keyboards. Letters can still be typed or
    // pasted, so the text needs checking before it is used as a number.
    m_field->setInputMethodHints(keyboard == Keyboard::Numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    column->addWidget(m_field);
    if (!explanation.isEmpty()) {
        m_explanation = textLabel(explanation, kNotePixels, &theme::Tokens::textSecondary, this);
        column->addWidget(m_explanation);
    }
}

ConfigInput* ConfigInput::key(const QString& text, QWidget* trailing, bool hidden, QWidget* parent)
{
    // The private constructor leaves all three member pointers null, so they must be set here
    // before the input is returned.
    auto* input = new ConfigInput(parent);
    auto* column = new QVBoxLayout(input);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(kGap);
    input->m_label = textLabel(kKeyLabel, kLabelPixels, nullptr, input);
    // textLabel turns wrapping on; here it is turned off again so that the label stays on one line
    // beside the trailing controls.
    input->m_label->setWordWrap(false);
    head->addWidget(input->m_label);
    if (trailing)
        head->addWidget(trailing);
    head->addStretch(1);
    // Adding the row to the installed column is what makes input the parent of the trailing
    // widget, which until now may have had none.
    column->addLayout(head);

    input->m_field = new ConfigField(text, kKeyHint, kKeyTextPixels, kKeyRadius, input);
    input->m_field->setTextHidden(hidden);
    column->addWidget(input->m_field);
    input->m_explanation = textLabel(kKeyNote, kNotePixels, &theme::Tokens::textSecondary, input);
    column->addWidget(input->m_explanation);
    return input;
}

QString ConfigInput::text() const
{
    return m_field->text();
}

} // namespace fenx::ui
