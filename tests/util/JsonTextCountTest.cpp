#include "util/JsonTextCount.h"
#include "util/Graphemes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace fenx;

namespace {

// What the counter must agree with: the grapheme count of the whole JSON string written at once.
qsizetype wholeCount(const QString& text)
{
    return graphemeCount(QString::fromStdString(nlohmann::json(text.toStdString()).dump()));
}

} // namespace

TEST(JsonTextCount, EscapesLikeTheJsonWriter)
{
    const QString text = QStringLiteral("a\"b\\c\nd\te\r\x01/汉字😀");
    EXPECT_EQ(QLatin1Char('"') + jsonEscaped(text) + QLatin1Char('"'),
              QString::fromStdString(nlohmann::json(text.toStdString()).dump()));
}

TEST(JsonTextCount, PieceByPieceEqualsTheWholeText)
{
    // Pieces that split clusters: a combining mark after its letter, an emoji modifier after its emoji,
    // a joiner sequence, regional indicators, CR LF, a mark at the very start (it joins the quote).
    const std::vector<std::vector<QString>> cases = {
        {},
        {QStringLiteral("hello")},
        {QStringLiteral("\u0301abc")},
        {QStringLiteral("e"), QStringLiteral("\u0301"), QStringLiteral("x")},
        {QStringLiteral("👋"), QStringLiteral("🏽"), QStringLiteral("!")},
        {QStringLiteral("👨\u200d"), QStringLiteral("👩\u200d👧")},
        {QStringLiteral("🇨"), QStringLiteral("🇳🇺"), QStringLiteral("🇸")},
        {QStringLiteral("line\r"), QStringLiteral("\nnext"), QStringLiteral("\"quoted\"")},
        {QStringLiteral("你好，"), QStringLiteral("世界"), QString(), QStringLiteral("。")},
    };
    for (const auto& pieces : cases) {
        JsonTextCount counter;
        QString whole;
        for (const QString& piece : pieces) {
            counter.append(piece);
            whole += piece;
            EXPECT_EQ(counter.count(), wholeCount(whole)) << whole.toStdString();
        }
    }
}
