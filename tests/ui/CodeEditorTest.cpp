/*
 * Opens CodeEditor on a navigator, changes its text or leaves it alone, pops the page and waits
 * for the result. One test takes the text straight from the editor's callback; the other enters
 * through a chat answer's manual-edit action and follows the new text into the stored message and
 * the files on disk. Neither presses a save button: leaving the page is what delivers the text,
 * and it is awaited for up to five seconds.
 */
#include "ui/autocode/CodeEditor.h"
#include "UserPagesFixture.h"
#include "chat/Tuple2.h"
#include "support/FakeHost.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/Routes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

using CodeEditorTest = test::UserPagesTest;

const QString kAnswer = QStringLiteral("这是你的应用：\n```html\n<h1>旧的标题</h1>\n```\n");

TEST_F(CodeEditorTest, TheWholeTextComesBackHoweverThePageIsLeft)
{
    struct Case {
        const char* name;
        QString edited; // none: left unchanged
    };
    const Case cases[] = {{"unchanged", {}},
                          {"a block changed", QStringLiteral("```html\n<h1>新的</h1>\n```\n")}};
    navigator->push(NoAnimRouter(new QWidget)); // the page the editor was opened from
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list rather than a string, so that a callback that had run twice would fail the
        // comparison with a one-element list.
        QStringList handedBack;
        auto* page =
            new CodeEditor(services, kAnswer, [&handedBack](const QString& text) { handedBack << text; });
        navigator->push(NoAnimRouter(page));
        EXPECT_EQ(page->text(), kAnswer);
        EXPECT_NE(qobject_cast<QsciLexerMarkdown*>(page->editor()->lexer()), nullptr);
        EXPECT_EQ(page->editor()->marginWidth(0), 80);
        if (!c.edited.isEmpty())
            page->editor()->setText(c.edited);
        navigator->pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handedBack.isEmpty(); }, 5000));
        EXPECT_EQ(handedBack, QStringList{c.edited.isEmpty() ? kAnswer : c.edited});
    }
}

TEST_F(CodeEditorTest, AnEditedAnswerGetsItsFilesMadeAgain)
{
    QTemporaryDir support;
    // Set before the content page is built; the paths lead into a temporary directory that is
    // removed when the test ends.
    services.platform.paths = std::make_shared<test::FakePaths>(support.path());
    chat.lastMessageSave(Message::ask(QStringLiteral("做一个标题页")));
    chat.lastMessageSave(Message::answer(MsgStatus::success, kAnswer, 10, {}, 1, {}, kMSTACResult));
    auto* content = new ChatContentPage({chat, user, logic, appWriter, display}, false);
    navigator->push(NoAnimRouter(content));
    const Message answer = chat.state().messages.messages().last();

    emit content->list()->actionTriggered(answer, ItemAction::ManualEdit);
    auto* editor = qobject_cast<CodeEditor*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    editor->editor()->setText(QStringLiteral("这是你的应用：\n```html\n<h1>新的标题</h1>\n```\n"));
    navigator->pop();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chat.state().messages.messages().last().content.contains(QStringLiteral("新的标题")); },
        5000));
    // Read again from the state, because answer is a copy taken before the edit.
    const Message changed = chat.state().messages.messages().last();
    const Tuple2 folder = Tuple2::fromJson(nlohmann::ordered_json::parse(changed.extraJson.toStdString()));
    // An empty path would make QDir list the working directory, so the test stops here instead.
    ASSERT_FALSE(folder.item1.isEmpty()) << changed.extraJson.toStdString();
    QString written;
    // File names are not assumed: the contents of the folder's files are joined, then searched for
    // both headings.
    for (const QFileInfo& file : QDir(folder.item1).entryInfoList(QDir::Files)) {
        QFile page(file.filePath());
        if (page.open(QIODevice::ReadOnly))
            written += QString::fromUtf8(page.readAll());
    }
    EXPECT_TRUE(written.contains(QStringLiteral("<h1>新的标题</h1>"))) << folder.item1.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("旧的标题")));
}

} // namespace
