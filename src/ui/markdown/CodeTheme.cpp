/*
 * Holds a light and a dark colour theme for highlighted code, each a table from class name to text
 * format. A palette of ten colours is expanded into that table once, with groups of classes
 * sharing one colour. Highlighted text is coloured in two steps: elementClasses() turns a
 * highlighter's element name into a class name, and the theme's table turns that class into a
 * format. The "root" entry stands apart, giving the colours of the block as a whole.
 */
#include "ui/markdown/CodeTheme.h"

#include "ui/kit/Theme.h"

#include <QFont>
#include <initializer_list>

namespace fenx::ui {
namespace {

// Bit values, so that several can be joined with | in one call of set().
enum Extra { none = 0, italic = 1, bold = 2, underline = 4 };

// Gives all the names the same format. A name that is already in the table has its format
// replaced, so the later call wins.
void set(QHash<QString, QTextCharFormat>& styles, std::initializer_list<const char*> names, QRgb rgb,
         int extra = none)
{
    QTextCharFormat format;
    // QColor(QRgb) ignores the alpha byte and makes an opaque colour, so plain 0xRRGGBB values are
    // enough: 0x383A42 becomes red 56, green 58, blue 66.
    format.setForeground(QColor(rgb));
    if (extra & italic)
        format.setFontItalic(true);
    if (extra & bold)
        format.setFontWeight(QFont::Bold);
    if (extra & underline)
        format.setFontUnderline(true);
    for (const char* name : names)
        styles.insert(QString::fromLatin1(name), format);
}

// The colours of one theme, by the groups of classes that share a colour.
struct Palette {
    // light() and dark() fill these by position, so a change of order here must be made in both
    // lists as well.
    QRgb text, background, comment, keyword, section, literal, string, builtIn, attribute, symbol;
};

QHash<QString, QTextCharFormat> stylesOf(const Palette& p)
{
    QHash<QString, QTextCharFormat> s;
    QTextCharFormat root;
    root.setForeground(QColor(p.text));
    root.setBackground(QColor(p.background));
    s.insert(QStringLiteral("root"), root);
    set(s, {"comment", "quote"}, p.comment, italic);
    set(s, {"doctag", "keyword", "formula"}, p.keyword);
    set(s, {"section", "name", "selector-tag", "deletion", "subst"}, p.section);
    set(s, {"literal"}, p.literal);
    set(s, {"string", "regexp", "addition", "attribute", "meta-string"}, p.string);
    set(s, {"built_in", "title.class_"}, p.builtIn);
    set(s,
        {"attr", "variable", "template-variable", "type", "selector-class", "selector-attr",
         "selector-pseudo", "number"},
        p.attribute);
    set(s, {"symbol", "bullet", "meta", "selector-id", "title"}, p.symbol);
    set(s, {"link"}, p.symbol, underline);
    // Emphasis and strong set only the font and carry no colour of their own.
    QTextCharFormat emphasis;
    emphasis.setFontItalic(true);
    s.insert(QStringLiteral("emphasis"), emphasis);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    s.insert(QStringLiteral("strong"), strong);
    return s;
}

} // namespace

const CodeTheme& CodeTheme::light()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CodeTheme theme(stylesOf({0x383A42, 0xFAFAFA, 0xA0A1A7, 0xA626A4, 0xE45649, 0x0184BB,
                                           0x50A14F, 0xC18401, 0x986801, 0x4078F2}));
    return theme;
}

const CodeTheme& CodeTheme::dark()
{
    static const CodeTheme theme(stylesOf({0xABB2BF, 0x1E2127, 0x7F848E, 0xC678DD, 0xE06C75, 0x56B6C2,
                                           0x98C379, 0xE6C07B, 0xD19A66, 0x61AFEF}));
    return theme;
}

const CodeTheme& CodeTheme::current()
{
    // Chosen anew at each call; a reference kept from before a change of scheme still names the
    // old theme.
    return theme::tokens().scheme == theme::Scheme::Dark ? dark() : light();
}

QColor CodeTheme::rootForeground() const
{
    const auto root = styles_.find(QStringLiteral("root"));
    return root != styles_.end() && root->hasProperty(QTextFormat::ForegroundBrush)
               ? root->foreground().color()
               : QColor(Qt::black);
}

QColor CodeTheme::rootBackground() const
{
    const auto root = styles_.find(QStringLiteral("root"));
    // The property is checked because an unset background reads as a default brush, whose colour
    // is black, not the white wanted here.
    return root != styles_.end() && root->hasProperty(QTextFormat::BackgroundBrush)
               ? root->background().color()
               : QColor(Qt::white);
}

const QHash<QString, QString>& CodeTheme::elementClasses()
{
    // Several elements may share a class, but each class named here needs an entry in stylesOf(),
    // or styleOf() returns an empty format. For example "function" maps to "title", which takes
    // the symbol colour, 0x4078F2 in the light theme. "title.class_" is a key of its own with the
    // builtIn colour, 0xC18401, and does not fall back to "title".
    static const QHash<QString, QString> map = {
        {QStringLiteral("keyword"), QStringLiteral("keyword")},
        {QStringLiteral("string"), QStringLiteral("string")},
        {QStringLiteral("specialchar"), QStringLiteral("subst")},
        {QStringLiteral("regexp"), QStringLiteral("regexp")},
        {QStringLiteral("comment"), QStringLiteral("comment")},
        {QStringLiteral("todo"), QStringLiteral("doctag")},
        {QStringLiteral("number"), QStringLiteral("number")},
        {QStringLiteral("function"), QStringLiteral("title")},
        {QStringLiteral("type"), QStringLiteral("type")},
        {QStringLiteral("usertype"), QStringLiteral("title.class_")},
        {QStringLiteral("classname"), QStringLiteral("title.class_")},
        {QStringLiteral("variable"), QStringLiteral("variable")},
        {QStringLiteral("preproc"), QStringLiteral("meta")},
        {QStringLiteral("predef_var"), QStringLiteral("built_in")},
        {QStringLiteral("predef_func"), QStringLiteral("built_in")},
        {QStringLiteral("label"), QStringLiteral("symbol")},
        {QStringLiteral("url"), QStringLiteral("link")},
        {QStringLiteral("attribute"), QStringLiteral("attr")},
        {QStringLiteral("property"), QStringLiteral("attr")},
        {QStringLiteral("value"), QStringLiteral("string")},
        {QStringLiteral("selector"), QStringLiteral("selector-tag")},
        {QStringLiteral("tag"), QStringLiteral("name")},
        {QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("section"), QStringLiteral("section")},
        {QStringLiteral("bullet"), QStringLiteral("bullet")},
        {QStringLiteral("italics"), QStringLiteral("emphasis")},
        {QStringLiteral("bold"), QStringLiteral("strong")},
        {QStringLiteral("math"), QStringLiteral("formula")},
        {QStringLiteral("oldfile"), QStringLiteral("deletion")},
        {QStringLiteral("newfile"), QStringLiteral("addition")},
    };
    return map;
}

} // namespace fenx::ui
