/*
 * Stacks a caller's widget over a small note in one column, and ties the note's colour to the
 * scheme through theme::colorText().
 */
#include "ui/kit/StateViewParts.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {
constexpr int kGap = 10;
constexpr int kNotePixels = 14;
} // namespace

void layOutStateView(QWidget* view, QWidget* top, const QString& note)
{
    auto* label = plainLabel(note, view);
    QFont font = label->font();
    font.setPixelSize(kNotePixels);
    label->setFont(font);
    theme::colorText(label, &theme::Tokens::textSecondary);
    auto* column = new QVBoxLayout(view);
    column->setSpacing(kGap);
    // This stretch and its twin at the end split the spare height, which centres the pair.
    column->addStretch(1);
    column->addWidget(top, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace fenx::ui
