/*
 * Keeps a light and a dark colour set and a pointer to the one in use, which tokens() reads.
 * apply() installs the font and remembers the page kind; setScheme() moves the pointer. Both
 * rebuild the application's palette and style sheet, but only setScheme() then emits changed(),
 * which runs the callbacks registered through follow() again. Widgets therefore stay current
 * either by following or by reading tokens() at paint time.
 */
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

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
        // addApplicationFont() gives -1 on failure. The first file that loads names the family;
        // the second is still registered so that its face is available too.
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    // With neither file loaded, the name alone is left for the system's font lookup.
    return family.isEmpty() ? QStringLiteral("LXGW WenKai") : family;
}

double relativeLuminance(const QColor& color)
{
    // Undoes the sRGB curve for a channel from 0 to 1, linear near black and a power above it:
    // 10/255 is about 0.039 and is divided, 11/255 is about 0.043 and takes the power.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// A new field of Tokens needs a value here: a QColor left unset is invalid, and makeDark() starts
// from this set, so the gap would reach both schemes.
Tokens makeLight()
{
    Tokens t;
    t.scheme = Scheme::Light;
    t.page = QColor(0xF6, 0xF7, 0xF9);
    t.pagePhone = QColor(0xF1, 0xF2, 0xF5);
    t.surface = Qt::white;
    t.surfaceHover = QColor(0xF7, 0xF8, 0xFA);
    t.pressed = QColor(0xF0, 0xF1, 0xF4);
    t.hoverTint = QColor(0xF2, 0xF5, 0xFF);
    t.chosenTint = QColor(0xE8, 0xEE, 0xFF);
    t.field = QColor(0xF2, 0xF3, 0xF5);
    t.selectedTint = QColor(0xEE, 0xF3, 0xFF);
    t.scrim = QColor(0, 0, 0, 138);
    t.toast = QColor(0, 0, 0, 150);
    t.text = QColor(0x22, 0x24, 0x29);
    t.textStrong = Qt::black;
    t.textSecondary = QColor(0x8A, 0x8F, 0x99);
    t.textSoft = QColor(0x33, 0x33, 0x33);
    t.chipText = QColor(0x4A, 0x4F, 0x57);
    t.iconIdle = QColor(0xA0, 0xA4, 0xAC);
    t.stateIdle = QColor(0x9A, 0xA0, 0xA6);
    t.alert = QColor(Qt::red);
    t.onPrimary = Qt::white;
    t.link = QColor(0x21, 0x96, 0xF3);
    t.divider = QColor(0xE5, 0xE5, 0xE5);
    t.border = QColor(0xC7, 0xCA, 0xD1);
    t.menuBorder = QColor(0xE3, 0xE5, 0xEA);
    t.trackOff = QColor(0xD5, 0xD8, 0xDE);
    t.faint = QColor(0xB0, 0xB4, 0xBC);
    t.rule = QColor(0xE0, 0xE3, 0xE8);
    t.ring = QColor(0x9E, 0x9E, 0x9E);
    t.lineSoft = QColor(0xDD, 0xDD, 0xDD);
    t.hairline = QColor(0xE6, 0xE8, 0xEC);
    t.iconMuted = QColor(0x55, 0x58, 0x5F);
    t.primary = QColor(0x2D, 0x67, 0xFB);
    t.primaryText = t.primary;
    t.success = QColor(0x2E, 0x9D, 0x4F);
    t.warning = QColor(0xF0, 0x8A, 0x00);
    t.error = QColor(0xE0, 0x3C, 0x31);
    t.danger = QColor(0xD9, 0x30, 0x25);
    t.errorFill = QColor(0xE0, 0x3C, 0x31);
    t.statusVisitor = QColor(0xFF, 0xAB, 0x40);
    t.contextOn = QColor(0x67, 0x3A, 0xB7);
    t.markdownText = QColor(0x21, 0x21, 0x21);
    t.inlineCode = QColor(0x9E, 0x9E, 0x9E);
    t.codeBorder = QColor(0x9E, 0x9E, 0x9E);
    t.quoteBackground = QColor(0x9E, 0x9E, 0x9E);
    t.quoteText = Qt::white;
    return t;
}

Tokens makeDark()
{
    // Fields not assigned below keep their light values: primary, onPrimary, success, warning,
    // danger and statusVisitor.
    Tokens t = makeLight();
    t.scheme = Scheme::Dark;
    t.page = QColor(0x1B, 0x1C, 0x1F);
    t.pagePhone = QColor(0x16, 0x17, 0x19);
    t.surface = QColor(0x26, 0x27, 0x2B);
    t.surfaceHover = QColor(0x30, 0x31, 0x36);
    t.pressed = QColor(0x3A, 0x3B, 0x41);
    t.hoverTint = QColor(0x2C, 0x33, 0x45);
    t.chosenTint = QColor(0x25, 0x32, 0x4F);
    t.field = QColor(0x32, 0x33, 0x38);
    t.selectedTint = QColor(0x25, 0x32, 0x4F);
    t.scrim = QColor(0, 0, 0, 160);
    t.toast = QColor(0x45, 0x47, 0x4D, 235);
    t.text = QColor(0xE4, 0xE6, 0xEA);
    t.textStrong = QColor(0xF4, 0xF5, 0xF7);
    t.textSecondary = QColor(0x9C, 0xA1, 0xAB);
    t.textSoft = QColor(0xD2, 0xD5, 0xDB);
    t.chipText = QColor(0xC9, 0xCC, 0xD2);
    t.iconIdle = QColor(0x5C, 0x5F, 0x66);
    t.stateIdle = QColor(0x9C, 0xA1, 0xAB);
    t.alert = QColor(0xFF, 0x6B, 0x6B);
    t.link = QColor(0x64, 0xB5, 0xF6);
    t.primaryText = QColor(0x7C, 0xA2, 0xFF);
    t.divider = QColor(0x3A, 0x3B, 0x40);
    t.border = QColor(0x4C, 0x4E, 0x55);
    t.menuBorder = QColor(0x44, 0x46, 0x4C);
    t.trackOff = QColor(0x4C, 0x4E, 0x55);
    t.faint = QColor(0x6A, 0x6D, 0x75);
    t.rule = QColor(0x3A, 0x3B, 0x40);
    t.ring = QColor(0x7A, 0x7D, 0x85);
    t.lineSoft = QColor(0x3A, 0x3B, 0x40);
    t.hairline = QColor(0x3A, 0x3B, 0x40);
    t.iconMuted = QColor(0xB4, 0xB8, 0xC0);
    t.error = QColor(0xF2, 0x6B, 0x61);
    // danger still holds the light scheme's value here, a deeper red than the error colour set
    // just above.
    t.errorFill = t.danger;
    t.contextOn = QColor(0xB3, 0x9D, 0xDB);
    // Copies the dark text colour, so it must stay below the assignment of text; above it, the
    // light one would be copied.
    t.markdownText = t.text;
    t.inlineCode = QColor(0xA8, 0xAB, 0xB2);
    t.codeBorder = QColor(0x4C, 0x4E, 0x55);
    t.quoteBackground = QColor(0x3A, 0x3B, 0x40);
    t.quoteText = QColor(0xE4, 0xE6, 0xEA);
    return t;
}

// Null until the first real switch, which tokens() treats as light. It points at the statics in
// light() and dark() and owns nothing.
const Tokens* g_current = nullptr;

} // namespace

const Tokens& light()
{
    // Built on the first call and kept at one address until the program ends, so references may be
    // held and setScheme() can compare pointers.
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
    // Must run before the next line, which moves the function away into the connection.
    apply();
    // With context as the receiver, Qt drops the connection when context is destroyed, so
    // callbacks may capture a raw pointer to that same widget.
    QObject::connect(&notifier(), &Notifier::changed, context, std::move(apply));
}

void windowColor(QWidget* widget, Role role)
{
    follow(widget, [widget, role] {
        // Starts from the widget's palette as it is at each run, so other colours set on it since
        // are carried over.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, tokens().*role);
        widget->setPalette(palette);
    });
}

void fillBackground(QWidget* widget, Role role)
{
    widget->setAutoFillBackground(true);
    windowColor(widget, role);
}

Role pageRole(bool phone)
{
    return phone ? &Tokens::pagePhone : &Tokens::page;
}

void followStyleSheet(QWidget* widget, std::function<QString()> css)
{
    // setStyleSheet() replaces the whole sheet, so a widget can have only one follower of this
    // kind, colorText() included; with two, the later one wins.
    follow(widget, [widget, css = std::move(css)] { widget->setStyleSheet(css()); });
}

void colorText(QWidget* label, Role role)
{
    followStyleSheet(label, [role] {
        // name() writes #rrggbb without alpha, so a translucent role would come out opaque.
        return QStringLiteral("color: %1; background: transparent;").arg((tokens().*role).name());
    });
}

void repaintOnChange(QWidget* widget)
{
    QObject::connect(&notifier(), &Notifier::changed, widget, [widget] { widget->update(); });
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The added 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and
    // equal colours give 1. Taking the larger over the smaller makes the argument order
    // irrelevant.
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
    // Gives a plain colour that does not follow later switches; pageRole() gives the role to hand
    // to the following helpers.
    return phone ? tokens().pagePhone : tokens().page;
}

namespace {

// Stored by apply(), because setScheme() is not told the page kind and must rebuild the same
// window colour.
bool g_phone = false;
// The style's own palette, which each scheme starts from.
std::optional<QPalette> g_stylePalette;

void applyColours(QApplication& app)
{
    const Tokens& t = tokens();
    // Captured once, before the first setPalette() below. Taken later, it would already hold
    // scheme colours, and a return from dark to light would keep the dark-only entries.
    if (!g_stylePalette)
        g_stylePalette = app.palette();
    QPalette palette = *g_stylePalette;
    palette.setColor(QPalette::Window, pageBackground(g_phone));
    palette.setColor(QPalette::Base, t.surface);
    palette.setColor(QPalette::Text, t.text);
    palette.setColor(QPalette::WindowText, t.text);
    palette.setColor(QPalette::Button, t.surface);
    palette.setColor(QPalette::ButtonText, t.text);
    palette.setColor(QPalette::Highlight, t.primary);
    palette.setColor(QPalette::HighlightedText, t.onPrimary);
    // The light scheme keeps the style's own colours for these, as before the dark one existed; the
    // style's are light ones, which do not read on dark surfaces.
    if (t.scheme == Scheme::Dark) {
        palette.setColor(QPalette::AlternateBase, t.surfaceHover);
        palette.setColor(QPalette::PlaceholderText, t.textSecondary);
        palette.setColor(QPalette::ToolTipBase, t.surface);
        palette.setColor(QPalette::ToolTipText, t.text);
        palette.setColor(QPalette::Link, t.link);
        palette.setColor(QPalette::Light, t.surfaceHover);
        palette.setColor(QPalette::Midlight, t.border);
        palette.setColor(QPalette::Mid, t.border);
        palette.setColor(QPalette::Dark, t.page);
        palette.setColor(QPalette::Shadow, Qt::black);
    }
    app.setPalette(palette);

    // Each single arg() fills the lowest number left: %1 is the dialog radius, 8, and %2 the menu
    // radius, 6. The last call then fills %3 to %7 in order, so primary is %3 and selectedTint is
    // %7.
    app.setStyleSheet(
        QStringLiteral(
            "QDialog { background: %4; border-radius: %1px; }"
            "QMenu { background: %4; color: %5; border: 1px solid %6; border-radius: %2px; padding: 4px; }"
            "QMenu::item { padding: 6px 18px; border-radius: 4px; }"
            "QMenu::item:selected { background: %7; color: %3; }")
            .arg(kDialogRadius)
            .arg(kMenuRadius)
            .arg(t.primary.name(), t.surface.name(), t.text.name(), t.menuBorder.name(),
                 t.selectedTint.name()));
}

} // namespace

void apply(QApplication& app, bool phone)
{
    QFont::insertSubstitution(kFontFamily, registerTextFont());
    QFont font(kFontFamily);
    font.setPointSizeF(10.5);
    app.setFont(font);
    // Set before applyColours(), which reads it for the window colour.
    g_phone = phone;
    applyColours(app);
}

void setScheme(QApplication& app, Scheme scheme)
{
    const Tokens* next = scheme == Scheme::Dark ? &dark() : &light();
    // Compares with tokens() rather than g_current, so asking for light while the pointer is still
    // null counts as no change.
    if (next == &tokens())
        return;
    // The pointer moves first because applyColours() and the followers read through tokens(). The
    // signal comes last, so followers run with the application's new palette and sheet in place.
    g_current = next;
    applyColours(app);
    emit notifier().changed();
}

} // namespace fenx::ui::theme
