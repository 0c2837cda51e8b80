#include "ui/kit/PlainLabel.h"

#include "util/Graphemes.h"

#include <QLabel>

namespace fenx::ui {

QString shownText(const QString& text)
{
    return shortenedText(text, kMostShownCharacters);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setPlainText(label, text);
    return label;
}

void setPlainText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(shownText(text));
}

} // namespace fenx::ui
