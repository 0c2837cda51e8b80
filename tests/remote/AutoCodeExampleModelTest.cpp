/*
 * Parses a stored answer whose texts contain %1 and %2, builds the page from its pageData object
 * and compares the whole description; text assembled by chained QString::arg calls would have such
 * markers replaced by later values.
 */
#include "remote/AutoCodeExampleModel.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(AutoCodeExampleModelTest, TheDescriptionCarriesTextsThatLookLikePlaceholdersAsTheyAre)
{
    const auto answer =
        nlohmann::ordered_json::parse(test::dataFile("remote/gallery_placeholders.json").toStdString());
    const auto page = AutoCodeExampleModel::fromJson(answer.at("pageData"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->toString(),
              QStringLiteral(
                  "AutoCodeExampleModel{autoCodeExampleList: [AutoCodeExample{userId: u1, title: 进度 %1, "
                  "contentUrl: http://127.0.0.1/share/a/index.html, mainPrompt: 100%2 完成, "
                  "md5: 9e107d9d372bb6826bd81d3542a419d6, useModel: gpt-4}], size: 7, page: 3}"));
}
