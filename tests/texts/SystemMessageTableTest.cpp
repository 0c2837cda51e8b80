/*
 * Checks the rules by which the system message table decides that an entry applies, and how the
 * random lookups choose among those that do. The validity tests vary one property at a time, such
 * as platform, kind, version bounds or question, and ask getValidSystemMessage what is left. The
 * pick tests fill the table with small hand-made entries and call the randomOne functions and
 * getModelName, which return a match, the caller's default or no value. Where several entries
 * match, useRandom fixes the choice.
 */
#include "TextTableFixture.h"

using namespace fenx;
using fenx::test::TextTableTest;

namespace {

// No entry in these tests has this text, so getting it back proves that the lookup found no match.
const QString kDefault = QStringLiteral("默认文案");

// Tells whether message, as the only entry of the table, is valid for kind under the system and
// version set in services at that moment. The fill replaces what the table held, so calls in a
// loop do not affect one another; a caller's own entries are lost too.
bool isValidHere(SystemMessageTable& texts, const SystemMessage& message, const QString& kind)
{
    texts.fillSystemMessage({message});
    return !texts.getValidSystemMessage(kind).isEmpty();
}

} // namespace

using SystemMessageValidity = TextTableTest;

// An entry applies where its platform field names the system, or everywhere with "all". The tables
// mark desktop entries "macos" and "windows" (there was no Linux build when they were written), so an
// entry naming both applies on Linux too; one naming a single system or only phones does not.
TEST_F(SystemMessageValidity, PlatformMatching)
{
    using OS = OperatingSystem;
    // Each row lists the systems the platform text is valid on; the loop expects it to be invalid
    // on the rest. "windows, macos" shows that neither the order nor the "|" matters. "macos|ios"
    // and "android|windows" name only one of the two desktop systems and so leave Linux out, and
    // an empty text is valid nowhere.
    const struct {
        const char* platform;
        QList<OS> validOn;
    } cases[] = {
        {"all", {OS::MacOS, OS::Windows, OS::Linux, OS::Android, OS::IOS}},
        {"macos|android|windows", {OS::MacOS, OS::Windows, OS::Linux, OS::Android}},
        {"android|macos|windows", {OS::MacOS, OS::Windows, OS::Linux, OS::Android}},
        {"macos|windows", {OS::MacOS, OS::Windows, OS::Linux}},
        {"windows, macos", {OS::MacOS, OS::Windows, OS::Linux}},
        {"macos", {OS::MacOS}},
        {"windows", {OS::Windows}},
        {"macos|ios", {OS::MacOS, OS::IOS}},
        {"android|windows", {OS::Windows, OS::Android}},
        {"linux", {OS::Linux}},
        {"android|ios", {OS::Android, OS::IOS}},
        {"ios", {OS::IOS}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Goes through all five systems for each row, so an entry that applies too widely fails as
        // surely as one that applies too narrowly.
        for (const OS os : {OS::MacOS, OS::Windows, OS::Linux, OS::Android, OS::IOS}) {
            services.platform.os = os;
            EXPECT_EQ(isValidHere(services.texts, entry("q", "a", "hint", c.platform), "hint"),
                      c.validOn.contains(os))
                << c.platform << " on " << operatingSystemName(os).toStdString();
        }
    }
}

// The kind is searched for within the type, so a combined type such as "hint|question" serves both
// of its kinds whatever their order. A type of exactly "all" serves a kind it does not contain.
TEST_F(SystemMessageValidity, KindIsASubstringOfTypeOrTypeIsAll)
{
    EXPECT_TRUE(isValidHere(services.texts, entry("q", "a", "hint|question"), "hint"));
    EXPECT_TRUE(isValidHere(services.texts, entry("q", "a", "question|hint"), "question"));
    EXPECT_FALSE(isValidHere(services.texts, entry("q", "a", "hint|question"), "prompt"));
    EXPECT_FALSE(isValidHere(services.texts, entry("q", "a", "copywriting"), "error"));
    EXPECT_TRUE(isValidHere(services.texts, entry("q", "a", "all"), "error"));
}

// A running version equal to a bound is outside it: with a minimum of 1.9.0 an entry is invalid on
// 1.9.0 and first valid here on 1.9.1, and with a maximum of 1.8.4 it is valid on 1.8.3 only. "0",
// " 0" and an empty text set no bound.
TEST_F(SystemMessageValidity, VersionBoundsAreExclusive)
{
    const struct {
        const char* min;
        const char* max;
        // Empty when the version is not known; an entry without bounds is valid even then.
        const char* running;
        bool valid;
    } cases[] = {
        {"1.9.0", "0", "1.9.0", false}, {"1.9.0", "0", "1.9.1", true},  {"1.9.0", "0", "1.8.9", false},
        {"0", "1.8.4", "1.8.3", true},  {"0", "1.8.4", "1.8.4", false}, {"", "", "1.0.0", true},
        {" 0", "0", "1.8.8", true},     {" 0", "0", "", true},          {"1.8.0", "1.9.0", "1.8.8", true},
    };
    for (const auto& c : cases) {
        services.currentAppVersion = QString::fromLatin1(c.running);
        EXPECT_EQ(isValidHere(services.texts, entry("q", "a", "hint", "all", c.min, c.max), "hint"), c.valid)
            << "min " << c.min << " max " << c.max << " running " << c.running;
    }
}

TEST_F(SystemMessageValidity, QuestionFilterKeepsTableOrder)
{
    // Two entries are there to be left out: "kOther" fails the question filter, and the last one
    // has the right question but the wrong kind.
    services.texts.fillSystemMessage({entry("kAKey", "1", "copywriting"), entry("kOther", "2", "copywriting"),
                                      entry("xx kAKey xx", "3", "copywriting"),
                                      entry("kAKey", "4", "error")});
    // The filter also matches inside a longer question, so "xx kAKey xx" is found.
    const auto valid = services.texts.getValidSystemMessage("copywriting", "kAKey");
    // Stops the test on a wrong count, before the elements are indexed.
    ASSERT_EQ(valid.size(), 2);
    EXPECT_EQ(valid[0].answer, "1");
    EXPECT_EQ(valid[1].answer, "3");
    // Without a question filter the kind alone decides, which brings "kOther" back.
    EXPECT_EQ(services.texts.getValidSystemMessage("copywriting").size(), 3);
}

// The backend's table is a peer's: an entry with a bound that cannot be read is never valid, and the
// lookup of the help page, a widget, gets the other entries instead of an exception.
TEST_F(SystemMessageValidity, AnEntryWithAnUnreadableBoundIsNeverValid)
{
    // Among these are a version of only two parts, an empty part, a letter in place of a number
    // and a number too large for a 64-bit integer.
    for (const char* bad : {"1.9", "1..2", "a.b", "99999999999999999999.1", " 1.0", "1.x.0"}) {
        // Tries the bad text once as the minimum and once as the maximum, with the other side
        // unbounded, so that neither side can be left unread.
        for (const bool asMinimum : {true, false}) {
            const char* min = asMinimum ? bad : "0";
            const char* max = asMinimum ? "0" : bad;
            // Both entries have the same question and kinds, so only the answer tells them apart.
            // The combined type lets this one fill serve the copywriting and the hint lookups
            // below.
            services.texts.fillSystemMessage(
                {entry("kKey", "good", "copywriting|error|hint"),
                 entry("kKey", "bad", "copywriting|error|hint", "all", min, max)});
            // Declared outside the macro because the checks after it need the result; if the call
            // throws, the list stays empty and the size assertion ends the test.
            QList<SystemMessage> valid;
            EXPECT_NO_THROW(valid = services.texts.getValidSystemMessage("copywriting")) << bad;
            ASSERT_EQ(valid.size(), 1) << bad;
            EXPECT_EQ(valid.first().answer, QStringLiteral("good")) << bad;
            // The random source is not fixed here: the good entry must be the only candidate,
            // whatever is drawn.
            EXPECT_EQ(services.texts.randomOneCopywritingMessage("kKey", kDefault), QStringLiteral("good"))
                << bad;
            EXPECT_EQ(services.texts.randomOneHint()->answer, QStringLiteral("good")) << bad;
        }
    }

    // With no running version known, a bounded entry is not valid either.
    services.texts.fillSystemMessage({entry("kKey", "bounded", "copywriting", "all", "1.0.0")});
    // Nothing can be compared with the minimum of 1.0.0 now, so the entry counts as not valid and
    // the default is returned.
    services.currentAppVersion.clear();
    EXPECT_EQ(services.texts.randomOneCopywritingMessage("kKey", kDefault), kDefault);
}

using SystemMessagePicks = TextTableTest;

// A table that was never filled holds one entry of type "all" with an empty answer. A hint is
// therefore present but has no text, so having a value does not mean there is something to show.
TEST_F(SystemMessagePicks, BeforeLoadingTheEmptyEntryIsTheHint)
{
    const auto hint = services.texts.randomOneHint();
    ASSERT_TRUE(hint.has_value());
    EXPECT_TRUE(hint->answer.isEmpty());
    EXPECT_EQ(hint->type, "all");
    EXPECT_EQ(hint->platform, "all");
    EXPECT_EQ(hint->minAppVersionString, "0");
    EXPECT_EQ(hint->maxAppVersionString, "0");
    EXPECT_EQ(services.texts.systemMessages().size(), 1);
}

TEST_F(SystemMessagePicks, CopywritingFallsBackOrPicksAmongMatches)
{
    services.texts.fillSystemMessage(
        {entry("kFirstCKey", "one", "copywriting"), entry("kOtherCKey", "other", "copywriting"),
         entry("kFirstCKey", "two", "copywriting"), entry("kMissingCKey", "err", "error")});
    // The key does exist, but only in an error entry, which a copywriting lookup passes over.
    EXPECT_EQ(services.texts.randomOneCopywritingMessage("kMissingCKey", kDefault), kDefault);

    useRandom({0});
    EXPECT_EQ(services.texts.randomOneCopywritingMessage("kFirstCKey", kDefault), "one");
    // The pick counts among the matches, not in the whole table: index 1 gives "two", although
    // "other" stands second in the table.
    useRandom({1});
    EXPECT_EQ(services.texts.randomOneCopywritingMessage("kFirstCKey", kDefault), "two");
}

TEST_F(SystemMessagePicks, PlaceholdersAreFilledInOrder)
{
    // The first entry has one placeholder more than the values passed below, the second one fewer.
    services.texts.fillSystemMessage({entry("kTwoCKey", "低于 xxxxx，需要 xxxxx，再 xxxxx", "copywriting"),
                                      entry("kOneCKey", "限制: xxxxx!", "copywriting")});
    EXPECT_EQ(services.texts.randomOneCopywritingMessageP("kTwoCKey", kDefault, "10", "20"),
              "低于 10，需要 20，再 xxxxx");
    // The surplus value "20" is dropped.
    EXPECT_EQ(services.texts.randomOneCopywritingMessageP("kOneCKey", kDefault, "10", "20"), "限制: 10!");
    // The placeholders of the caller's default are filled as well when no entry matches.
    EXPECT_EQ(services.texts.randomOneCopywritingMessageP("kNoCKey", "默认 xxxxx", "5"), "默认 5");
    // A value that itself looks like a placeholder is not filled again.
    EXPECT_EQ(services.texts.randomOneCopywritingMessageP("kTwoCKey", kDefault, "xxxxx", "20"),
              "低于 xxxxx，需要 20，再 xxxxx");
}

TEST_F(SystemMessagePicks, ErrorLookupsUseErrorEntriesOnly)
{
    // The second entry has an error-like marker but is of kind copywriting, so the error lookups
    // must miss it.
    services.texts.fillSystemMessage({entry("::::||context_full::::||", "满了", "error"),
                                      entry("::::||cancel::::||", "copy", "copywriting")});
    EXPECT_EQ(services.texts.randomOneErrorMessage("::::||context_full::::||", kDefault), "满了");
    EXPECT_EQ(services.texts.randomOneErrorMessage("::::||cancel::::||", kDefault), kDefault);
    EXPECT_EQ(services.texts.randomOneErrorMessageNoDefault("::::||context_full::::||")->answer, "满了");
    // Without a default, a miss gives an empty optional, which a caller has to test before reading
    // the answer.
    EXPECT_FALSE(services.texts.randomOneErrorMessageNoDefault("::::||cancel::::||").has_value());
}

TEST_F(SystemMessagePicks, EntryPicksByKind)
{
    // One entry for each kind, and no type contains another's name, so each pick has one possible
    // result and needs no fixed random value.
    services.texts.fillSystemMessage({entry("h", "hint", "hint"), entry("e", "end", "hi_end"),
                                      entry("m", "head", "message_head"), entry("n", "tail", "message_end")});
    EXPECT_EQ(services.texts.randomOneHint()->answer, "hint");
    EXPECT_EQ(services.texts.randomOneHintEnd()->answer, "end");
    EXPECT_EQ(services.texts.randomOneMessageHead()->answer, "head");
    EXPECT_EQ(services.texts.randomOneMessageEnd()->answer, "tail");

    // An empty fill also removes the entry that an unfilled table starts with, so here the hint
    // has no value at all.
    services.texts.fillSystemMessage({});
    EXPECT_FALSE(services.texts.randomOneHint().has_value());
    EXPECT_FALSE(services.texts.randomOneHintEnd().has_value());
    EXPECT_FALSE(services.texts.randomOneMessageHead().has_value());
    EXPECT_FALSE(services.texts.randomOneMessageEnd().has_value());
}

TEST_F(SystemMessagePicks, ModelKeysDoNotCollide)
{
    // The longer key comes first on purpose of the check: "kGPT4ModelKey" is not part of
    // "kGPT4ModelBigKey", since "Big" stands before "Key", so a search for the one cannot hit the
    // other.
    services.texts.fillSystemMessage({entry("kGPT4ModelBigKey", "gpt-4-32k", "gpt_model_name"),
                                      entry("kGPT4ModelKey", "gpt-4", "gpt_model_name"),
                                      entry("kGPT35TurboModelKey", "copy", "copywriting")});
    // The answers must stay the same for each pick, which shows that each key has a single match.
    for (int pick : {0, 1, 2}) {
        useRandom({pick});
        EXPECT_EQ(services.texts.getModelName("kGPT4ModelKey", "default"), "gpt-4");
        EXPECT_EQ(services.texts.getModelName("kGPT4ModelBigKey", "default"), "gpt-4-32k");
    }
    // The key is present only as copywriting, so the model lookup returns the default.
    EXPECT_EQ(services.texts.getModelName("kGPT35TurboModelKey", "gpt-3.5-turbo-0613"), "gpt-3.5-turbo-0613");
}
