/*
 * Checks text layout in two ways. A layout built with the help of an earlier one is compared with
 * one built from nothing, by its measures and by its drawn pixels. A coloured range is then drawn
 * to an image, and the rectangle reported for it is searched for that colour. Both tests share one
 * drawing helper, whose offset has to be added when a text rectangle is looked up in the image.
 */
#include "ui/chat/ItemText.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

QImage render(const ItemText& text)
{
    // Four extra pixels of height leave a margin of 2 above and below the text, which is drawn at
    // (2, 2). The image starts with undefined content, so it is filled before two results can be
    // compared.
    QImage image(400, int(text.height()) + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    text.draw(&painter, QPointF(2, 2), QRectF(image.rect()));
    return image;
}

// A text laid out over an earlier one of the same message looks exactly as if laid out afresh.
TEST(ItemText, TakingOverParagraphsGivesTheSameLayoutAsStartingAfresh)
{
    QFont font(theme::kFontFamily);
    font.setPixelSize(14);
    const QString sentences =
        QStringLiteral("第一段，这是一段足够长的文字，会在窄的宽度里折成好几行。\n\n第二段\n第三段 code");
    const struct {
        const char* name;
        QString earlier;
        QString now;
        qreal earlierWidth;
    } cases[] = {
        {"answer grows in its last paragraph", sentences.left(30), sentences, 300},
        {"answer grows by paragraphs", sentences.left(40), sentences, 300},
        {"a head is put before it", sentences, QStringLiteral("开头的话\n\n") + sentences, 300},
        {"an end is put after it", sentences, sentences + QStringLiteral("\n\n结尾的话"), 300},
        {"a middle paragraph changes", sentences,
         QString(sentences).replace(QStringLiteral("第二段"), QStringLiteral("改了")), 300},
        {"the width changed", sentences, sentences, 200},
        {"blank lines and a leading break", QStringLiteral("\n\n甲"), QStringLiteral("\n\n甲\n\n\n乙"), 300},
    };
    for (const auto& c : cases) {
        // The earlier layout may have another width: in the last but one case lines broken for 200
        // must not survive into a layout for 300.
        const ItemText earlier(c.earlier, font, c.earlierWidth);
        const ItemText reused(c.now, font, 300, &earlier);
        const ItemText fresh(c.now, font, 300);
        EXPECT_EQ(reused.text(), c.now) << c.name;
        EXPECT_EQ(reused.lineCount(), fresh.lineCount()) << c.name;
        EXPECT_EQ(reused.height(), fresh.height()) << c.name;
        EXPECT_EQ(reused.naturalWidth(), fresh.naturalWidth()) << c.name;
        // Equal measures could hide a shifted or missing line, so the pixels are compared too.
        EXPECT_EQ(render(reused), render(fresh)) << c.name;
    }
}

TEST(ItemText, AColouredRangeIsMeasuredWhereItIsDrawn)
{
    QFont font(theme::kFontFamily);
    font.setPixelSize(14);
    ItemText text(QStringLiteral("第一行\n当前你处于私有模式，点击 这里 配置。"), font, 400);
    const qsizetype at = text.text().indexOf(QStringLiteral("这里"));
    const QRectF link = text.colorRange(at, 2, Qt::blue);
    ASSERT_FALSE(link.isEmpty());
    // The first line begins near 0, so a top beyond 10 can only belong to the next paragraph.
    EXPECT_GT(link.top(), 10) << "on the second paragraph";

    QImage image = render(text);
    bool blue = false;
    // The range is measured in the text's own coordinates, so it is moved by the (2, 2) at which
    // render() draws.
    const QRect inside = link.translated(2, 2).toAlignedRect();
    // Smoothed glyph edges mix blue with white, so one clearly blue pixel is enough. White fails
    // on red (255) and black fails on blue (0).
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            blue = blue || (qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 100);
    EXPECT_TRUE(blue);
}

} // namespace
} // namespace fenx::ui
