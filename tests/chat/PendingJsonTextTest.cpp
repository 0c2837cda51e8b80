#include "chat/PendingJsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace fenx;

TEST(PendingJsonText, AgreesWithTheFullParserHoweverTheTextIsCut)
{
    const QByteArray texts[] = {
        R"({"a":1})",
        " \n{\"a\": [1, {\"b\": \"}]\"}]}\r\n\t",
        R"([1,)",
        "[1,\n[1,",
        R"("a\"b")",
        R"("a\\")",
        R"("a\\"x)",
        "12",
        "12 ",
        "1\n2",
        "-",
        "tru",
        "true",
        "null\n",
        "{]",
        "[}",
        "]",
        "{} x",
        "{}{}",
        "[DONE]",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        " \xEF\xBB\xBF{}",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "1",
        "\xEF",
        "",
        " ",
        R"({"k":"\u00e9"})",
        "{\"k\":\"\xff\"}",
        "x{}",
    };
    for (const QByteArray& text : texts) {
        const bool whole = nlohmann::json::accept(text.cbegin(), text.cend());
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            PendingJsonText pending;
            pending.append(text.left(cut));
            pending.isWhole(); // an early question changes no later answer
            pending.append(text.mid(cut));
            EXPECT_EQ(pending.isWhole(), whole) << text.toStdString() << " cut at " << cut;
            EXPECT_EQ(pending.text(), text);
        }
    }
}

TEST(PendingJsonText, AskingAfterEveryLineCostsWorkLinearInTheText)
{
    // Text that never becomes whole, asked about after every line as an event stream does: the open
    // array that grows forever, the closed but invalid value that more lines cannot mend, and strings
    // and brackets that keep the scan busy.
    const struct {
        const char* name;
        QByteArray line;
    } cases[] = {
        {"an array that never closes", "[1,"},
        {"closed values of the wrong kind", "{]"},
        {"a string that never ends", "\"[{\\\"}"},
        {"a number followed by more", "1"},
    };
    for (const auto& c : cases) {
        PendingJsonText pending;
        for (int i = 0; i < 20000; ++i) {
            pending.isWhole();
            if (i > 0)
                pending.append("\n");
            pending.append(c.line);
        }
        EXPECT_FALSE(pending.isWhole()) << c.name;
        EXPECT_LE(pending.bytesExamined(), 2 * pending.size()) << c.name;
    }

    // A top-level number is judged again each time it grows, so one past the bound is never whole.
    PendingJsonText number;
    number.append(QByteArray(100000, ' '));
    for (int i = 0; i < 20000; ++i) {
        number.append("1");
        number.isWhole();
    }
    EXPECT_FALSE(number.isWhole());
    const qint64 bound = PendingJsonText::kMaxBareValueBytes;
    EXPECT_LE(number.bytesExamined(), number.size() + bound * bound);
}
