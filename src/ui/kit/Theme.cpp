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

Tokens makeLight()
{
    Tokens t;
    t.scheme = Scheme::Light;
    t.page = QColor(0xF6, 0xF7, 0xF9);
    t.pagePhone = QColor(0xF1, 0xF2, 0xF5);
    t.surface = Qt::white;
    t.surfaceHover = QColor(0xF7, 0xF8, 0xFA);
    t.field = QColor(0xF2, 0xF3, 0xF5);
    t.selectedTint = QColor(0xEE, 0xF3, 0xFF);
    t.scrim = QColor(0, 0, 0, 138);
    t.toast = QColor(0, 0, 0, 150);
    t.text = QColor(0x22, 0x24, 0x29);
    t.textStrong = Qt::black;
    t.textSecondary = QColor(0x8A, 0x8F, 0x99);
    t.onPrimary = Qt::white;
    t.link = QColor(0x21, 0x96, 0xF3);
    t.divider = QColor(0xE5, 0xE5, 0xE5);
    t.border = QColor(0xC7, 0xCA, 0xD1);
    t.primary = QColor(0x2D, 0x67, 0xFB);
    t.success = QColor(0x2E, 0x9D, 0x4F);
    t.warning = QColor(0xF0, 0x8A, 0x00);
    t.error = QColor(0xE0, 0x3C, 0x31);
    t.danger = QColor(0xD9, 0x30, 0x25);
    t.codeBorder = QColor(0x9E, 0x9E, 0x9E);
    t.quoteBackground = QColor(0x9E, 0x9E, 0x9E);
    t.quoteText = Qt::white;
    return t;
}

Tokens makeDark()
{
    Tokens t = makeLight();
    t.scheme = Scheme::Dark;
    t.page = QColor(0x1B, 0x1C, 0x1F);
    t.pagePhone = QColor(0x16, 0x17, 0x19);
    t.surface = QColor(0x26, 0x27, 0x2B);
    t.surfaceHover = QColor(0x30, 0x31, 0x36);
    t.field = QColor(0x32, 0x33, 0x38);
    t.selectedTint = QColor(0x25, 0x32, 0x4F);
    t.scrim = QColor(0, 0, 0, 160);
    t.toast = QColor(0x45, 0x47, 0x4D, 235);
    t.text = QColor(0xE4, 0xE6, 0xEA);
    t.textStrong = QColor(0xF4, 0xF5, 0xF7);
    t.textSecondary = QColor(0x9C, 0xA1, 0xAB);
    t.link = QColor(0x64, 0xB5, 0xF6);
    t.divider = QColor(0x3A, 0x3B, 0x40);
    t.border = QColor(0x4C, 0x4E, 0x55);
    t.error = QColor(0xF2, 0x6B, 0x61);
    t.codeBorder = QColor(0x4C, 0x4E, 0x55);
    t.quoteBackground = QColor(0x3A, 0x3B, 0x40);
    t.quoteText = QColor(0xE4, 0xE6, 0xEA);
    return t;
}

const Tokens* g_current = nullptr;

} // namespace

const Tokens& light()
{
    static const Tokens tokens = makeLight();
    return tokens;
}

const Tokens& dark()
{
    static const Tokens tokens = makeDark();
    return tokens;
}

const Tokens& tokens()
{
    return g_current ? *g_current : light();
}

Notifier& notifier()
{
    static Notifier instance;
    return instance;
}

void follow(QObject* context, std::function<void()> apply)
{
    apply();
    QObject::connect(&notifier(), &Notifier::changed, context, std::move(apply));
}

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
    return phone ? tokens().pagePhone : tokens().page;
}

namespace {

bool g_phone = false;

void applyColours(QApplication& app)
{
    const Tokens& t = tokens();
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, pageBackground(g_phone));
    palette.setColor(QPalette::Base, t.surface);
    palette.setColor(QPalette::AlternateBase, t.surfaceHover);
    palette.setColor(QPalette::Text, t.text);
    palette.setColor(QPalette::WindowText, t.text);
    palette.setColor(QPalette::Button, t.surface);
    palette.setColor(QPalette::ButtonText, t.text);
    palette.setColor(QPalette::PlaceholderText, t.textSecondary);
    palette.setColor(QPalette::ToolTipBase, t.surface);
    palette.setColor(QPalette::ToolTipText, t.text);
    palette.setColor(QPalette::Highlight, t.primary);
    palette.setColor(QPalette::HighlightedText, t.onPrimary);
    palette.setColor(QPalette::Link, t.link);
    app.setPalette(palette);

    app.setStyleSheet(
        QStringLiteral(
            "QDialog { background: %4; border-radius: %1px; }"
            "QMenu { background: %4; color: %5; border: 1px solid %6; border-radius: %2px; padding: 4px; }"
            "QMenu::item { padding: 6px 18px; border-radius: 4px; }"
            "QMenu::item:selected { background: %7; color: %3; }")
            .arg(kDialogRadius)
            .arg(kMenuRadius)
            .arg(t.primary.name(), t.surface.name(), t.text.name(), t.divider.name(), t.selectedTint.name()));
}

} // namespace

void apply(QApplication& app, bool phone)
{
    QFont::insertSubstitution(kFontFamily, registerTextFont());
    QFont font(kFontFamily);
    font.setPointSizeF(10.5);
    app.setFont(font);
    g_phone = phone;
    applyColours(app);
}

void setScheme(QApplication& app, Scheme scheme)
{
    const Tokens* next = scheme == Scheme::Dark ? &dark() : &light();
    if (next == &tokens())
        return;
    g_current = next;
    applyColours(app);
    emit notifier().changed();
}

} // namespace fenx::ui::theme
