/*
 * Builds the entry pages as strings, parses them again with HtmlDocument and compares mostly the
 * resulting tree. Titles, addresses and program code carry characters that HTML or JavaScript
 * treats specially, so a value inserted without escaping would come back altered or as extra
 * elements. The fixture installs a remote configuration before each test. The full page is built
 * from that configuration, the empty page from the frame address alone, and the Python page from
 * the settings and the code.
 */
#include "AutoCodeTestSupport.h"
#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

using test::textContent;

// Gives the first element of that tag with the id, or null. The attribute is optional, so an
// element without an id never matches. The node belongs to the parsed page and must not be used
// after the page is gone.
const GumboNode* byId(const HtmlDocument& page, GumboTag tag, const QString& id)
{
    for (const GumboNode* node : page.elements(tag)) {
        if (HtmlDocument::attribute(node, "id") == id)
            return node;
    }
    return nullptr;
}

QString attributeOr(const GumboNode* node, const char* name)
{
    // A missing node and a missing attribute give different texts, so a failed comparison says
    // which one it was. Null is accepted on purpose: value(0) on an empty list and a failed byId
    // both end up here.
    return node ? HtmlDocument::attribute(node, name).value_or(QStringLiteral("<none>"))
                : QStringLiteral("<no node>");
}

QString scriptText(const HtmlDocument& page)
{
    QString text;
    // All scripts are joined, so the checks do not depend on how the page divides its code among
    // script elements.
    for (const GumboNode* script : page.elements(GUMBO_TAG_SCRIPT))
        text += textContent(script);
    return text;
}

class EntryPagesTest : public ::testing::Test {
protected:
    EntryPagesTest()
    {
        GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
        // The ampersand here, and the angle brackets and newline in the footer copy below, show
        // whether the page escapes configured text and turns the newline into a line break.
        config.officialWebsite = QStringLiteral("https://fenx.example/?a=1&b=2");
        config.autoCodeParam.shareTitleDefaultImageUrl = QStringLiteral("https://img.example/banner.png");
        config.autoCodeParam.shareBottomCopy =
            QStringLiteral("本页面由，芬铎APP，一键生成\n点击<链接>，立即制作!");
        services.remote.install(config);
    }

    test::ContextGuard context;

    Services& services = context.services;
};

TEST_F(EntryPagesTest, EnterPageHasBannerFrameSpinnerAndFooter)
{
    const QString title = QStringLiteral("<b>\"我的\" & 法术</b>");
    const QString frame = QStringLiteral("https://share.example/fenx_auto_code_1/index.html?x=\"1\"&y=2");
    // The banner passed here differs from the configured default, so the checks on the scripts can
    // tell the two addresses apart. Both must be present.
    const QString html = AutoCodeSteps::buildEnterHtml(
        *services.remote.current(), QStringLiteral("https://img.example/other.png"), frame, title);
    const auto parsed = HtmlDocument::parse(html);
    ASSERT_TRUE(parsed);
    const HtmlDocument& page = *parsed;

    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_EQ(attributeOr(page.elements(GUMBO_TAG_HTML).value(0), "lang"), QStringLiteral("en"));
    const QList<const GumboNode*> metas = page.elements(GUMBO_TAG_META);
    ASSERT_EQ(metas.size(), 2);
    EXPECT_EQ(attributeOr(metas[0], "charset"), QStringLiteral("UTF-8"));
    EXPECT_EQ(attributeOr(metas[1], "content"), QStringLiteral("width=device-width, initial-scale=1.0"));

    // The title is text wherever it appears, never markup.
    EXPECT_EQ(textContent(page.elements(GUMBO_TAG_TITLE).value(0)), title);
    const GumboNode* banner = byId(page, GUMBO_TAG_DIV, QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(textContent(banner), title);
    // The title contains a bold tag. Inserted as markup, it would show up here as an element.
    EXPECT_TRUE(page.elements(GUMBO_TAG_B).isEmpty());
    // The white title stays readable on a dark colour while the banner picture loads or fails.
    const QString bannerRule = html.section(QStringLiteral("#banner {"), 1).section(u'}', 0, 0);
    EXPECT_TRUE(bannerRule.contains(QStringLiteral("background-color: #2F6BFF;")))
        << bannerRule.toStdString();

    EXPECT_EQ(attributeOr(byId(page, GUMBO_TAG_IFRAME, QStringLiteral("myFrame")), "src"), frame);
    EXPECT_NE(byId(page, GUMBO_TAG_DIV, QStringLiteral("loader")), nullptr);

    const QList<const GumboNode*> links = page.elements(GUMBO_TAG_A);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(attributeOr(links[0], "class"), QStringLiteral("beautiful-link"));
    EXPECT_EQ(attributeOr(links[0], "href"), QStringLiteral("https://fenx.example/?a=1&b=2"));
    EXPECT_EQ(attributeOr(links[0], "target"), QStringLiteral("_blank"));
    // The newline of the configured copy is missing from this text because it became an element of
    // its own, counted on the next line.
    EXPECT_EQ(textContent(links[0]), QStringLiteral("本页面由，芬铎APP，一键生成点击<链接>，立即制作!"));
    EXPECT_EQ(page.elements(GUMBO_TAG_BR).size(), 1); // the footer's line break
    EXPECT_EQ(attributeOr(links[0]->parent, "class"), QStringLiteral("footer"));

    const QString scripts = scriptText(page);
    EXPECT_TRUE(scripts.contains(QStringLiteral("\"https://img.example/other.png\"")));
    EXPECT_TRUE(scripts.contains(QStringLiteral("\"https://img.example/banner.png\"")));
    EXPECT_TRUE(scripts.contains(QStringLiteral("console.log(\"无法访问 iframe 内部的内容。\")")));
}

TEST_F(EntryPagesTest, BannerAddressCannotLeaveItsScript)
{
    // The value tries to end first the JavaScript string with a quote and then the script element
    // with a closing tag.
    const QString banner = QStringLiteral("x\";alert(1);//</script><script>alert(2)</script>");
    const auto parsed = HtmlDocument::parse(AutoCodeSteps::buildEnterHtml(
        *services.remote.current(), banner, QStringLiteral("index.html"), QStringLiteral("t")));
    ASSERT_TRUE(parsed);
    const HtmlDocument& page = *parsed;
    // The parser ends a script at the first raw closing tag, so an unescaped value would produce a
    // second script element and a count of 2.
    EXPECT_EQ(page.elements(GUMBO_TAG_SCRIPT).size(), 1);
    EXPECT_TRUE(scriptText(page).contains(QStringLiteral(
        "\"x\\\";alert(1);//\\u003c/script\\u003e\\u003cscript\\u003ealert(2)\\u003c/script\\u003e\"")));
}

TEST_F(EntryPagesTest, EmptyEnterPageHoldsOnlyTheFrame)
{
    const QString frame = QStringLiteral("/Users/me/Library/fenx_auto_code_1/index.html");
    const QString html = AutoCodeSteps::buildEmptyEnterHtml(frame);
    const auto parsed = HtmlDocument::parse(html);
    ASSERT_TRUE(parsed);
    const HtmlDocument& page = *parsed;
    EXPECT_EQ(attributeOr(byId(page, GUMBO_TAG_IFRAME, QStringLiteral("myFrame")), "src"), frame);
    EXPECT_NE(byId(page, GUMBO_TAG_DIV, QStringLiteral("loader")), nullptr);
    EXPECT_EQ(byId(page, GUMBO_TAG_DIV, QStringLiteral("banner")), nullptr);
    EXPECT_TRUE(page.elements(GUMBO_TAG_TITLE).isEmpty());
    EXPECT_TRUE(page.elements(GUMBO_TAG_A).isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("min-height: 100vh")));
    EXPECT_TRUE(scriptText(page).contains(QStringLiteral("无法访问 iframe 内部的内容。")));
}

TEST_F(EntryPagesTest, PythonPageRunsTheCodeWithTheConfiguredPyScript)
{
    // The addresses must be set before the page is built, as the builder reads them from the
    // settings it is given.
    services.settings.set(QStringLiteral("pyScriptStylesheetUrl"),
                          QStringLiteral("https://py.example/2024.1/pyscript.css"));
    services.settings.set(QStringLiteral("pyScriptScriptUrl"),
                          QStringLiteral("https://py.example/2024.1/pyscript.js"));
    // Line breaks and indentation are part of a Python program's meaning, so they have to survive
    // along with the comparison sign, the quotes and the ampersand.
    const QString code = QStringLiteral("\nif 1 < 2 and \"<p>\" != '&':\n    print(\"ok\")\n");
    const auto parsed = HtmlDocument::parse(AutoCodeSteps::buildPyEmptyEnterHtml(services.settings, code));
    ASSERT_TRUE(parsed);
    const HtmlDocument& page = *parsed;

    const QList<const GumboNode*> links = page.elements(GUMBO_TAG_LINK);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(attributeOr(links[0], "rel"), QStringLiteral("stylesheet"));
    EXPECT_EQ(attributeOr(links[0], "href"), QStringLiteral("https://py.example/2024.1/pyscript.css"));
    const QList<const GumboNode*> scripts = page.elements(GUMBO_TAG_SCRIPT);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(attributeOr(scripts[0], "src"), QStringLiteral("https://py.example/2024.1/pyscript.js"));
    // The attribute is present but has no value. Were it missing, attributeOr would give its
    // placeholder text and the check would fail.
    EXPECT_EQ(attributeOr(scripts[0], "defer"), QString());
    EXPECT_EQ(scripts[0]->parent, page.head());

    // The element holding the program is not a standard HTML tag, so gumbo files it under the
    // unknown tag. A count of 1 also shows that the tag inside the code made no element.
    const QList<const GumboNode*> programs = page.elements(GUMBO_TAG_UNKNOWN);
    ASSERT_EQ(programs.size(), 1);
    // The page adds its own line break and indentation around the code, but leaves the code
    // between them unchanged.
    EXPECT_EQ(textContent(programs[0]), QStringLiteral("\n    ") + code + QStringLiteral("\n  "));
}

} // namespace
} // namespace fenx
