/*
 * Checks the widget that shows a code block: which pieces of text get which colour, what happens
 * without a known language, how tabs are widened and how the box is painted. The first two tests
 * go through the element builder and take ownership of the view it returns, while the others
 * construct the view directly. Several checks join the runs and compare them with source(), so
 * colouring may split the code but must not lose or change a character.
 */
#include "ui/markdown/CodeHighlightView.h"
#include "ui/markdown/CodeElementBuilder.h"

#include <QLabel>
#include <QLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace fenx::ui;

namespace {

QStringList textsIn(const StyledText& runs, QRgb rgb)
{
    QStringList texts;
    for (const auto& run : runs) {
        // The property test comes first because foreground() on a format without one yields a
        // default brush, whose black would otherwise count as a chosen colour.
        if (run.format.hasProperty(QTextFormat::ForegroundBrush) &&
            run.format.foreground().color() == QColor(rgb))
            texts << run.text;
    }
    return texts;
}

} // namespace

TEST(CodeHighlightView, ColoursAFencedPythonBlockInTheLightTheme)
{
    const std::unique_ptr<CodeHighlightView> view(CodeElementBuilder::visitElementAfter(
        {QStringLiteral("def f():\n    return \"hi\"  # note\n"), QStringLiteral("language-python")}));
    EXPECT_EQ(view->language(), QStringLiteral("python"));
    EXPECT_TRUE(textsIn(view->runs(), 0xA626A4).contains(QStringLiteral("def")));
    EXPECT_TRUE(textsIn(view->runs(), 0xA626A4).contains(QStringLiteral("return")));
    EXPECT_TRUE(textsIn(view->runs(), 0x50A14F).contains(QStringLiteral("\"hi\"")));
    EXPECT_FALSE(textsIn(view->runs(), 0xA0A1A7).isEmpty()) << "the comment is coloured";
    EXPECT_EQ(plainText(view->runs()), view->source());
    // The runs hold the colour as a number, while the label's markup spells it in lower case, so
    // this shows that the colour also reaches the displayed text.
    EXPECT_TRUE(view->label()->text().contains(QStringLiteral("#a626a4")));
}

TEST(CodeHighlightView, UnknownOrMissingLanguageIsPlainText)
{
    // Three ways to have no language: no class at all, a well-formed class naming an unknown
    // language, and a class without the "language-" prefix.
    for (const QString& cls :
         {QString(), QStringLiteral("language-nosuchlanguage"), QStringLiteral("lang")}) {
        const std::unique_ptr<CodeHighlightView> view(
            CodeElementBuilder::visitElementAfter({QStringLiteral("def f(): return 1"), cls}));
        ASSERT_EQ(view->runs().size(), 1) << cls.toStdString();
        EXPECT_FALSE(view->runs()[0].format.hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_EQ(view->rootForeground(), QColor(0x383A42));
    }
}

TEST(CodeHighlightView, WidensTabsToEightSpacesAndKeepsUnicode)
{
    CodeHighlightView view(QStringLiteral("\tx = \"中文\"\n\t\ty"), QStringLiteral("python"));
    // One leading tab becomes 8 spaces and two become 16; the Chinese characters pass through
    // unchanged.
    EXPECT_EQ(view.source(), QString(8, ' ') + QStringLiteral("x = \"中文\"\n") + QString(16, ' ') + "y");
    EXPECT_EQ(plainText(view.runs()), view.source());
    EXPECT_FALSE(view.label()->text().contains(QLatin1Char('\t')));
}

TEST(CodeHighlightView, RoundedBackgroundInTheRootColour)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::red);
    host.setPalette(palette);
    auto* view = new CodeHighlightView(QStringLiteral("x = 1"), QStringLiteral("python"), &host);
    host.resize(300, view->sizeHint().height());
    view->resize(host.size());
    const QImage image = host.grab().toImage();
    // Row 2 lies within the top margin of 8, so no glyph can cover the sampled pixel.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 2), QColor(0xFAFAFA)) << "background inside the box";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)) << "corners are rounded";
    EXPECT_EQ(view->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
}
