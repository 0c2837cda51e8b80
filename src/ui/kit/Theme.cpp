#include "ui/kit/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace fenx::ui::theme {

namespace {

// Where the Debian package puts LXGW WenKai; other systems resolve the family by name.
QString registerTextFont()
{
    const QDir dir(QStringLiteral("/usr/share/fonts/truetype/lxgw-wenkai"));
    QString family;
    for (const QString& file :
         {QStringLiteral("LXGWWenKai-Regular.ttf"), QStringLiteral("LXGWWenKai-Bold.ttf")}) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return family.isEmpty() ? QStringLiteral("LXGW WenKai") : family;
}

double relativeLuminance(const QColor& color)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor pageBackground(bool phone)
{
    return phone ? QColor(0xF1, 0xF2, 0xF5) : QColor(0xF6, 0xF7, 0xF9);
}

void apply(QApplication& app, bool phone)
{
    QFont::insertSubstitution(kFontFamily, registerTextFont());
    QFont font(kFontFamily);
    font.setPointSizeF(10.5);
    app.setFont(font);

    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, pageBackground(phone));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x22, 0x24, 0x29));
    palette.setColor(QPalette::WindowText, QColor(0x22, 0x24, 0x29));
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, QColor(0x22, 0x24, 0x29));
    palette.setColor(QPalette::Highlight, kPrimary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(palette);

    app.setStyleSheet(
        QStringLiteral(
            "QDialog { background: white; border-radius: %1px; }"
            "QMenu { background: white; border: 1px solid #E3E5EA; border-radius: %2px; padding: 4px; }"
            "QMenu::item { padding: 6px 18px; border-radius: 4px; }"
            "QMenu::item:selected { background: #EEF3FF; color: %3; }")
            .arg(kDialogRadius)
            .arg(kMenuRadius)
            .arg(kPrimary.name()));
}

} // namespace fenx::ui::theme
