/*
 * Checks the session table through sessions(): rows go in with insert, are changed by
 * updateSession or deleteById, and are read back with queryAll and queryLastId. The expected lists
 * name the whole table, so each test depends on starting with no sessions. Whole-row comparison
 * also shows that untouched columns stayed as they were.
 */
#include "DbFixture.h"

#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

using SessionDaoTest = DbFixture;

} // namespace

TEST_F(SessionDaoTest, NewestFirstAndLastId)
{
    EXPECT_FALSE(sessions().queryLastId().has_value());

    // Id 0 is stored as given, while -1 asks the database for an id. Times go in as 100, 300, 200,
    // so insertion order cannot pass for newest first.
    sessions().insert(SessionPo{0, "临时会话", "", 100});
    sessions().insert(SessionPo{-1, "later", "d", 300});
    sessions().insert(SessionPo{-1, "middle", "", 200});

    const QList<SessionPo> all = sessions().queryAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].title, "later");
    EXPECT_EQ(all[1].title, "middle");
    EXPECT_EQ(all[2], (SessionPo{0, "临时会话", "", 100}));
    EXPECT_GE(all[0].id, 1); // assigned by the database
    // The last id belongs to the row with the latest time (300), not to "middle", which was
    // inserted last.
    EXPECT_EQ(sessions().queryLastId(), all[0].id);
}

TEST_F(SessionDaoTest, InsertReplacesTheSameId)
{
    sessions().insert(SessionPo{4, "a", "", 1});
    // Pasted unescaped into a statement, these quotes and the comment mark would break it. Every
    // column but the id differs, so a partial replacement would show.
    sessions().insert(SessionPo{4, "it's \"quoted\"; --", "x", 2});
    EXPECT_EQ(sessions().queryAll(), QList<SessionPo>({SessionPo{4, "it's \"quoted\"; --", "x", 2}}));
}

TEST_F(SessionDaoTest, NewRowKeepsItsCreationTime)
{
    // Far beyond 32 bits, so a narrowed column or binding would change the value.
    context.clock->setNowMs(1'700'000'123'456);
    sessions().insert(SessionPo::newRow("临时会话", "", context.clock->nowMs()));
    const QList<SessionPo> all = sessions().queryAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].createAt, 1'700'000'123'456);
    EXPECT_EQ(sessions().queryLastId(), all[0].id);
}

TEST_F(SessionDaoTest, UpdateSessionChangesOnlyTheGivenColumns)
{
    struct Case {
        const char* name;
        std::optional<QString> title;
        std::optional<QString> desc;
        std::optional<qint64> newId;
        std::optional<qint64> time;
        SessionPo expected;
    };
    // An empty optional leaves its column alone: "id and time" turns {5, "t", "d", 100} into {9,
    // "t", "d", 700}.
    const Case cases[] = {
        {"nothing", {}, {}, {}, {}, {5, "t", "d", 100}},
        {"title", "new ' title", {}, {}, {}, {5, "new ' title", "d", 100}},
        {"description", {}, "first question", {}, {}, {5, "t", "first question", 100}},
        {"id and time", {}, {}, 9, 700, {9, "t", "d", 700}},
        {"all", "T", "D", 6, 800, {6, "T", "D", 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and the row of the case before may now have another id,
        // such as 9, so rows are cleared by the ids found.
        for (const SessionPo& s : sessions().queryAll())
            sessions().deleteById(s.id);
        sessions().insert(SessionPo{5, "t", "d", 100});
        // A bystander the update must not touch; its time of 50 keeps it second in every expected
        // list.
        sessions().insert(SessionPo{1, "other", "o", 50});

        sessions().updateSession(5, c.title, c.desc, c.newId, c.time);
        EXPECT_EQ(sessions().queryAll(), QList<SessionPo>({c.expected, SessionPo{1, "other", "o", 50}}));
    }
}

TEST_F(SessionDaoTest, DeleteByIdRemovesOneRow)
{
    sessions().insert(SessionPo{1, "a", "", 1});
    sessions().insert(SessionPo{2, "b", "", 2});
    sessions().deleteById(2);
    // Deleting an id that does not exist must leave the other rows alone.
    sessions().deleteById(99);
    EXPECT_EQ(sessions().queryAll(), QList<SessionPo>({SessionPo{1, "a", "", 1}}));
}
