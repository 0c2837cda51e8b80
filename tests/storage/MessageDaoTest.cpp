/*
 * Runs the message data access object against the fixture's database and checks how rows of
 * chat_message are inserted, ordered, matched, updated and deleted. Rows are built with row(),
 * written through messages() and mostly read back as lists of contents, so one expected list
 * checks both which rows are left and their order. Contents are distinct within a test, because
 * only() looks a row up by its content. Matching is the main subject: an update or delete finds
 * its row by id, by generate id, or by time and type, depending on what the message carries.
 */
#include "DbFixture.h"

#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

// With the default id of -1 the insert assigns an id, while the id of a stored row makes the
// insert replace that row.
MessagePo row(qint64 sessionId, const QString& content, qint64 createAt, int type = 0,
              const QString& generateId = {}, qint64 id = -1)
{
    MessagePo r;
    r.id = id;
    r.sessionId = sessionId;
    r.content = content;
    r.createAt = createAt;
    r.type = type;
    r.generateId = generateId;
    return r;
}

QStringList contents(const QList<MessagePo>& rows)
{
    QStringList texts;
    for (const MessagePo& r : rows)
        texts << r.content;
    return texts;
}

class MessageDaoTest : public DbFixture {
protected:
    QStringList allContents() { return contents(messages().queryAll()); }
    // A missing row is recorded as a non-fatal failure and a default row is returned, since
    // gtest's fatal assertions work only in functions returning void. The test therefore goes on,
    // and later comparisons may fail as a consequence.
    MessagePo only(const QString& content)
    {
        for (const MessagePo& r : messages().queryAll())
            if (r.content == content)
                return r;
        ADD_FAILURE() << "no row " << content.toStdString();
        return {};
    }
};

} // namespace

// Session 1 is stored as b (20), a (10), c (20), so insertion order alone would give b, a, c. A
// session without rows gives an empty list, not an error.
TEST_F(MessageDaoTest, SearchAndQueryAllAreOldestFirst)
{
    messages().insert(row(1, "b", 20));
    messages().insert(row(2, "other", 15));
    messages().insert(row(1, "a", 10));
    messages().insert(row(1, "c", 20)); // same time as "b": insertion order decides

    EXPECT_EQ(contents(messages().search(1)), QStringList({"a", "b", "c"}));
    EXPECT_EQ(contents(messages().search(3)), QStringList());
    EXPECT_EQ(allContents(), QStringList({"a", "other", "b", "c"}));
}

TEST_F(MessageDaoTest, InsertAssignsIdsAndReplacesOnTheSameId)
{
    // The quotes, semicolon and dashes would break a statement that had the text pasted in, so the
    // row must come back character for character.
    MessagePo full = row(1, "引号 ' \" ;--", 10, 1, "g-1");
    full.cost = 42;
    full.multiple = 8;
    full.subType = kMSTACResult;
    full.realContent = "real";
    full.extraJson = R"({"item1":"/tmp","item2":"index.html"})";
    messages().insert(full);
    messages().insert(row(1, "second", 11));

    QList<MessagePo> rows = messages().search(1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_GE(rows[0].id, 1);
    EXPECT_NE(rows[0].id, rows[1].id);
    // The assigned id is copied in so that the comparison can cover whole rows and not just the
    // contents.
    full.id = rows[0].id;
    EXPECT_EQ(rows[0], full);

    // Reuses the first row's id with time 12, so the old content is gone and the new one sorts
    // after "second" at 11.
    messages().insert(row(1, "replaced", 12, 0, "g-2", full.id));
    EXPECT_EQ(allContents(), QStringList({"second", "replaced"}));
}

TEST_F(MessageDaoTest, UpdateMatchesTheGenerateId)
{
    messages().insert(row(1, "old", 10, 1, "g-1"));
    messages().insert(row(1, "untouched", 11, 1, "g-2"));
    const qint64 id = only("old").id;

    // Session and time differ from the stored row and no id is given, which leaves the generate id
    // as the only link between the two.
    MessagePo changed = row(5, "new", 99, 1, "g-1");
    changed.cost = 7;
    changed.multiple = 8;
    changed.subType = kMSTACResultError;
    changed.realContent = "r";
    changed.extraJson = "{}";
    messages().update(changed);

    changed.id = id; // every column but the id
    EXPECT_EQ(only("new"), changed);
    // Had the update matched too widely, this row would now be in session 5.
    EXPECT_EQ(only("untouched").sessionId, 1);
}

TEST_F(MessageDaoTest, UpdatesOfRowsWithoutGenerateIdTouchOnlyThatRow)
{
    // Rows stored before generate ids existed all carry "".
    messages().insert(row(1, "legacy a", 10, 0));
    messages().insert(row(1, "legacy b", 11, 1));
    messages().insert(row(2, "legacy c", 12, 0));

    // The row read back carries its id, and the update must go by that. Matching on the empty
    // generate id would rewrite all three rows.
    MessagePo a = only("legacy a");
    a.content = "a by id";
    messages().update(a);

    // Time 11 with type 1 fits only this row: the others are 10 and 12, both of type 0.
    Message b = only("legacy b").toMessage();
    b.id = -1; // not read back: found by time and type
    b.content = "b by time";
    b.extraJson = "x";
    messages().updateContent(b);

    EXPECT_EQ(allContents(), QStringList({"a by id", "b by time", "legacy c"}));
    EXPECT_EQ(only("b by time").extraJson, "x");
}

TEST_F(MessageDaoTest, UpdateContentChangesOnlyContentAndExtraJson)
{
    MessagePo stored = row(1, "draft", 10, 1, "g-1");
    stored.realContent = "keep";
    stored.cost = 3;
    messages().insert(stored);
    stored.id = only("draft").id;

    // Real content and cost are changed in the message as well. The row must still hold "keep" and
    // 3 afterwards, as the comparison with stored shows.
    Message message =
        stored.toMessage().copyWith({.content = "final", .extraJson = "[1]", .realContent = "ignored"});
    message.cost = 1000;
    messages().updateContent(message);

    stored.content = "final";
    stored.extraJson = "[1]";
    EXPECT_EQ(only("final"), stored);
}

TEST_F(MessageDaoTest, UpdateSessionIdMovesOneSession)
{
    messages().insert(row(1, "a", 10));
    messages().insert(row(1, "b", 11));
    messages().insert(row(2, "c", 12));
    // Takes the old session id first, then the new one. Session 9 is empty beforehand, so it ends
    // up with just the moved rows in their time order.
    messages().updateSessionId(1, 9);
    EXPECT_EQ(contents(messages().search(9)), QStringList({"a", "b"}));
    EXPECT_EQ(contents(messages().search(2)), QStringList({"c"}));
    EXPECT_TRUE(messages().search(1).isEmpty());
}

// The first key that is set decides, and there is no falling back to a later one when it matches
// nothing. In the first case the three keys point at different rows: the id at "x", the generate
// id at "z", time 10 with type 1 at "y", and only "x" goes. In the last case "g-none" matches
// nothing, and "x" stays although time 10 and type 0 fit it.
TEST_F(MessageDaoTest, DeleteChoosesIdThenGenerateIdThenTimeAndType)
{
    struct Case {
        const char* name;
        qint64 id;
        QString generateId;
        qint64 createAt;
        int type;
        QStringList left;
    };
    // Rows: "x" (time 10, question, "g-x"), "y" (time 10, answer, ""), "z" (time 20, question, "g-z").
    const Case cases[] = {
        {"by id, other fields ignored", -2, "g-z", 10, 1, {"y", "z"}}, // id filled in below from "x"
        {"by generate id", -1, "g-z", 10, 0, {"x", "y"}},
        {"by time and type", -1, "", 10, 1, {"x", "z"}},
        {"by time and type, no match", -1, "", 20, 1, {"x", "y", "z"}},
        {"generate id matches nothing", 0, "g-none", 10, 0, {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows of a case are in session 1, so clearing that session gives the next case an
        // empty table.
        messages().deleteBySessionId(1);
        messages().insert(row(1, "x", 10, 0, "g-x"));
        messages().insert(row(1, "y", 10, 1, ""));
        messages().insert(row(1, "z", 20, 0, "g-z"));

        Message m;
        m.id = c.id == -2 ? only("x").id : c.id;
        m.generateId = c.generateId;
        m.createAt = c.createAt;
        m.type = c.type;
        messages().deleteMessage(m);
        EXPECT_EQ(allContents(), c.left);
    }
}

TEST_F(MessageDaoTest, GenerateIdsAreMatchedLiterally)
{
    // Pasted into SQL these ids would change the statement, and used as a LIKE pattern "%" would
    // match every row.
    const QStringList ids = {"x' OR '1'='1", "a\"b;--", "%", "_", "'); DROP TABLE chat_message;--", "g-1"};
    for (int i = 0; i < ids.size(); ++i)
        messages().insert(row(1, QString::number(i), 10 + i, 1, ids[i]));

    Message update = Message::answer(MsgStatus::success, "changed");
    update.generateId = "%";
    messages().updateContent(update);
    Message remove;
    remove.generateId = "x' OR '1'='1";
    messages().deleteMessage(remove);
    remove.generateId = "'); DROP TABLE chat_message;--";
    messages().deleteMessage(remove);

    // Row 2 held "%" and was changed, rows 0 and 4 were deleted by their ids, and the rest are as
    // stored.
    EXPECT_EQ(allContents(), QStringList({"1", "changed", "3", "5"}));
}

TEST_F(MessageDaoTest, DeleteAllAppliesTheRulePerMessageAsOneBatch)
{
    messages().insert(row(1, "by id", 10, 0, "g-1"));
    messages().insert(row(1, "by generate id", 11, 1, "g-2"));
    messages().insert(row(1, "by time", 12, 0, ""));
    messages().insert(row(1, "stays", 13, 1, "g-4"));

    // Each message of the batch is found by a different key: a stored id, a generate id, and time
    // 12 with type 0.
    Message byId = only("by id").toMessage();
    Message byGenerateId;
    byGenerateId.generateId = "g-2";
    Message byTime;
    byTime.createAt = 12;
    byTime.type = 0;
    messages().deleteAll({byId, byGenerateId, byTime});
    EXPECT_EQ(allContents(), QStringList({"stays"}));
}

TEST_F(MessageDaoTest, DeleteAllIsUndoneWhenOneDeleteFails)
{
    messages().insert(row(1, "a", 10, 0, "g-a"));
    messages().insert(row(1, "locked", 11, 0, "g-locked"));
    // The trigger aborts the delete of one row, so the batch fails at its second message. Were
    // each delete committed separately, "a" would be gone by then.
    db().exec("CREATE TRIGGER keep BEFORE DELETE ON chat_message WHEN old.content = 'locked' "
              "BEGIN SELECT RAISE(ABORT, 'locked'); END");

    Message a;
    a.generateId = "g-a";
    Message locked;
    locked.generateId = "g-locked";
    EXPECT_THROW(messages().deleteAll({a, locked}), DbError);
    EXPECT_EQ(allContents(), QStringList({"a", "locked"}));

    // The connection is usable again afterwards.
    messages().deleteAll({a});
    EXPECT_EQ(allContents(), QStringList({"locked"}));
}

TEST_F(MessageDaoTest, DeleteBySessionIdKeepsOtherSessions)
{
    messages().insert(row(1, "a", 10));
    messages().insert(row(2, "b", 11));
    messages().deleteBySessionId(1);
    EXPECT_EQ(allContents(), QStringList({"b"}));
}

// With the table gone, a read must not pass for an empty result, nor a write for a stored row.
TEST_F(MessageDaoTest, StatementErrorsThrowDbError)
{
    db().exec("DROP TABLE chat_message");
    EXPECT_THROW(messages().queryAll(), DbError);
    EXPECT_THROW(messages().insert(row(1, "a", 10)), DbError);
}
