#include "ui/markdown/CodeTheme.h"

#include "ui/kit/Theme.h"

#include <QFont>
#include <initializer_list>

namespace fenx::ui {
namespace {

enum Extra { none = 0, italic = 1, bold = 2, underline = 4 };

void set(QHash<QString, QTextCharFormat>& styles, std::initializer_list<const char*> names, QRgb rgb,
         int extra = none)
{
    QTextCharFormat format;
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

void setFontStyles(QHash<QString, QTextCharFormat>& styles)
{
    QTextCharFormat emphasis;
    emphasis.setFontItalic(true);
    styles.insert(QStringLiteral("emphasis"), emphasis);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    styles.insert(QStringLiteral("strong"), strong);
}

} // namespace

const CodeTheme& CodeTheme::light()
{
    static const CodeTheme theme = [] {
        CodeTheme t;
        auto& s = t.styles_;
        QTextCharFormat root;
        root.setForeground(QColor(0x383A42));
        root.setBackground(QColor(0xFAFAFA));
        s.insert(QStringLiteral("root"), root);
        set(s, {"comment", "quote"}, 0xA0A1A7, italic);
        set(s, {"doctag", "keyword", "formula"}, 0xA626A4);
        set(s, {"section", "name", "selector-tag", "deletion", "subst"}, 0xE45649);
        set(s, {"literal"}, 0x0184BB);
        set(s, {"string", "regexp", "addition", "attribute", "meta-string"}, 0x50A14F);
        set(s, {"built_in", "title.class_"}, 0xC18401);
        set(s,
            {"attr", "variable", "template-variable", "type", "selector-class", "selector-attr",
             "selector-pseudo", "number"},
            0x986801);
        set(s, {"symbol", "bullet", "meta", "selector-id", "title"}, 0x4078F2);
        set(s, {"link"}, 0x4078F2, underline);
        setFontStyles(s);
        return t;
    }();
    return theme;
}

const CodeTheme& CodeTheme::dark()
{
    static const CodeTheme theme = [] {
        CodeTheme t;
        auto& s = t.styles_;
        QTextCharFormat root;
        root.setForeground(QColor(0xABB2BF));
        root.setBackground(QColor(0x1E2127));
        s.insert(QStringLiteral("root"), root);
        set(s, {"comment", "quote"}, 0x7F848E, italic);
        set(s, {"doctag", "keyword", "formula"}, 0xC678DD);
        set(s, {"section", "name", "selector-tag", "deletion", "subst"}, 0xE06C75);
        set(s, {"literal"}, 0x56B6C2);
        set(s, {"string", "regexp", "addition", "attribute", "meta-string"}, 0x98C379);
        set(s, {"built_in", "title.class_"}, 0xE6C07B);
        set(s,
            {"attr", "variable", "template-variable", "type", "selector-class", "selector-attr",
             "selector-pseudo", "number"},
            0xD19A66);
        set(s, {"symbol", "bullet", "meta", "selector-id", "title"}, 0x61AFEF);
        set(s, {"link"}, 0x61AFEF, underline);
        setFontStyles(s);
        return t;
    }();
    return theme;
}

const CodeTheme& CodeTheme::current()
{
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
    return root != styles_.end() && root->hasProperty(QTextFormat::BackgroundBrush)
               ? root->background().color()
               : QColor(Qt::white);
}

const QHash<QString, QString>& CodeTheme::elementClasses()
{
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
