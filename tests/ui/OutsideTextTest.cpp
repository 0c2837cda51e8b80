/*
 * Builds toasts, pages and dialogs from text that comes from outside the program and checks that
 * people see its characters as written, not rendered as HTML. The first test runs a table of
 * builders: each returns a root widget, and the labels below it are searched for the markup
 * sample. The other two tests also feed in texts of some 16 million characters and check that only
 * a bounded start is kept for display. Toast holds static state shared by the tests, so a host is
 * set before a toast is raised and taken away again before the host widget goes.
 */
#include "UserPagesFixture.h"
#include "account/UserBloc.h"
#include "platform/Clock.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/OpenPanel.h"
#include "ui/history/HistoryChat.h"
#include "ui/history/SearchResultView.h"
#include "ui/history/SessionItem.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Toast.h"
#include "ui/kit/ToastNotifier.h"
#include "ui/upgrade/UpdateDialog.h"
#include "ui/upgrade/UpgradePrompts.h"
#include "ui/user/InviteDataPage.h"
#include "ui/user/UserAccountPage.h"
#include "ui/user/UserPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

// A text that a label guessing its format would render: a local file as a picture, bold and italics.
const QString kMarkup = QStringLiteral("<b>粗</b><i>斜</i><img src=\"/etc/passwd\">");

// Follows QLabel's own choice: RichText is rendered whatever it holds, AutoText only when
// Qt::mightBeRichText finds tags in it. An AutoText label holding just "abc" therefore counts as
// plain.
bool rendersMarkup(const QLabel* label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// What a label shows, as a person reads it.
QString readText(const QLabel* label)
{
    if (!rendersMarkup(label))
        return label->text();
    // text() of a rendered label is its HTML source, so the document turns it into what is seen:
    // an escaped tag reads as the tag's own characters, while an unescaped one disappears into
    // formatting.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Every label under root that carries the text shows it as written: none renders it as markup (markup
// our code builds around escaped parts is fine), and at least one shows it literally.
void expectShownLiterally(const QWidget* root, const QString& text)
{
    // ASSERT_NE returns from this helper only; the calling test goes on and has to cope with a
    // null root itself.
    ASSERT_NE(root, nullptr);
    bool shown = false;
    // findChildren covers descendants at any depth but leaves out root, so the text has to sit in
    // a label below it.
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (rendersMarkup(label)) {
            // Escaping changes the sample's characters in the label's source, so finding it
            // unchanged here means it went in unescaped.
            EXPECT_FALSE(label->text().contains(text)) << label->text().toStdString();
        }
        shown = shown || readText(label).contains(text);
    }
    EXPECT_TRUE(shown) << "no label shows the text literally";
}

class OutsideTextTest : public test::UserPagesTest {
protected:
    void SetUp() override
    {
        UserPagesTest::SetUp();
        Toast::setHost(navigator.get(), services.platform.clock);
    }
    // Takes the static toast off navigator before the base fixture cleans up, the reverse of
    // SetUp, so that Toast is not left pointing at a widget of a finished test.
    void TearDown() override
    {
        Toast::setHost(nullptr, nullptr);
        UserPagesTest::TearDown();
    }
    // Runs the queued events before the labels are read. The same pointer comes back as the root
    // to search, so pages pushed by earlier cases stay out of the search.
    QWidget* shownPage(QWidget* page)
    {
        navigator->push(NoAnimRouter(page));
        QCoreApplication::processEvents();
        return page;
    }
    // Only descript varies. The 100 in fenxCoinVipAdd matches the number in the reward 得100, while
    // the bare sample has no digits, which gives one case with a number and one without.
    InviteModel invitation(const QString& reward) const
    {
        InviteModel model;
        model.descript = reward;
        model.inviteDescript = kMarkup;
        model.myInviteCode = kMarkup;
        model.copyDescript = kMarkup;
        model.inviteUserList = {{QStringLiteral("u1"), kMarkup, kMarkup}};
        model.fenxCoinVipAdd = 100;
        return model;
    }
};

TEST_F(OutsideTextTest, PagesShowTextsFromOutsideAsWritten)
{
    // build is a function rather than a finished widget, so that each root is made inside the
    // loop, after the sign-in and the change of name.
    struct Case {
        const char* name;
        std::function<QWidget*()> build;
    };
    const Case cases[] = {
        {"a backend message in a toast",
         [] {
             ToastNotifier().notify(Notifier::Kind::Error, kMarkup, 2);
             return Toast::current();
         }},
        {"the official site in the update notice's toast",
         [this] {
             // An installed 1.9.6 against a configured 2.0.0 gives checkUpgrade an update to
             // offer. The ToastNotifier is installed so that the notice ends up in
             // Toast::current(). The changed services stay in force for the cases that follow.
             services.platform.os = OperatingSystem::Linux;
             services.notifier = std::make_shared<ToastNotifier>();
             services.currentAppVersion = QStringLiteral("1.9.6");
             GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
             config.version = QStringLiteral("2.0.0");
             config.officialWebsite = kMarkup;
             services.remote.install(config);
             checkUpgrade(navigator.get(), services, true);
             QCoreApplication::processEvents();
             auto* offer = test::openPanel<UpdatePanel>();
             if (!offer)
                 return static_cast<QWidget*>(nullptr);
             offer->confirmButton()->click();
             // Both returns are cast to QWidget* because a lambda without a stated return type
             // must deduce the same type from each. The null one makes expectShownLiterally fail
             // when no panel opened.
             return static_cast<QWidget*>(Toast::current());
         }},
        {"the account name on the user page", [this] { return shownPage(new UserPage(holders)); }},
        {"the account name on the account page", [this] { return shownPage(new UserAccountPage(holders)); }},
        {"invitation texts and rows",
         [this] { return shownPage(new InviteDataPage(invitation(kMarkup), services)); }},
        {"a reward text with its number set apart",
         [this] {
             // The search is still for the sample alone, so the number in front may be styled or
             // split off, but the sample has to stay whole in one label.
             return shownPage(new InviteDataPage(invitation(QStringLiteral("得100") + kMarkup), services));
         }},
        {"a saved session's title in its app bar",
         [this] {
             SessionPo session;
             session.title = kMarkup;
             return shownPage(new HistoryChat({chat, user, logic, appWriter, display}, session));
         }},
        {"a confirmation dialog",
         [] {
             return new AlertConformDialog(kMarkup, kMarkup, []() -> QCoro::Task<bool> { co_return true; });
         }},
        {"a text input dialog",
         [] {
             MessageInputDialog::Options options;
             options.title = kMarkup;
             options.message = kMarkup;
             return new MessageInputDialog(options);
         }},
    };
    signIn();
    user.updateUser({.username = kMarkup});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toast::setHost(navigator.get(),
                       services.platform.clock); // a fresh toast: one still shown would take the next in turn
        QWidget* root = c.build();
        expectShownLiterally(root, kMarkup);
        // A root with a parent is left to that parent; one without has no owner and would leak.
        if (root && !root->parent())
            delete root;
    }
}

TEST(PlainLabel, ALabelOfOutsideTextStaysPlainAndShowsWhatCanBeSeen)
{
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    // 16 << 20 makes 16,777,216 characters, expected back as the first kMostShownCharacters and an
    // ellipsis. The 20 table openings come to just 300 characters and are expected uncut.
    const QString flood = QString(16 << 20, QLatin1Char('x'));
    const QString tables = QStringLiteral("<table><tr><td>").repeated(20);
    const Case cases[] = {
        {"markup", kMarkup, kMarkup},
        {"nested tables", tables, tables},
        {"16 MiB", flood, flood.left(kMostShownCharacters) + QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLabel> label(plainLabel(c.text));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), c.shown);
        // This is QLabel's own setText, which keeps the label's format but knows nothing of the
        // length limit, so only the format is checked again.
        label->setText(c.text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "a later text is plain too";
    }
}

TEST(LongOutsideText, RowsTitlesAndToastsLayOutOnlyWhatCanBeSeen)
{
    const QString huge = QStringLiteral("标题 ") + QString(16 << 20, QLatin1Char('y'));
    SessionPo session;
    session.title = huge;
    session.description = huge;
    SearchHit titleHit;
    titleHit.sessionTitle = huge;
    // The two hits differ only in messageId; headingText is expected to put 会话标题： in front when it
    // is left unset.
    SearchHit messageHit = titleHit;
    messageHit.messageId = 1;
    QWidget host;
    Toast::setHost(&host, std::make_shared<ManualClock>());
    Toast::error(huge);
    struct Case {
        const char* name;
        QString laidOut;
        QString start;
    };
    const Case cases[] = {
        {"history row title", SessionItem::titleText(session), QStringLiteral("标题 y")},
        {"history row preview", SessionItem::previewText(session), QStringLiteral("标题 y")},
        {"search row of a title", SearchResultView::headingText(titleHit),
         QStringLiteral("会话标题：标题 y")},
        {"search row of a message", SearchResultView::headingText(messageHit), QStringLiteral("标题 y")},
        {"toast", Toast::current()->text(), QStringLiteral("标题 y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.laidOut.startsWith(c.start));
        EXPECT_TRUE(c.laidOut.endsWith(QStringLiteral("…")));
        // The start's length leaves room for the prefix and the ellipsis. "标题 y" has 4 characters,
        // so a plain row may reach kMostShownCharacters + 4; with the 5 characters of 会话标题： in
        // front it is + 9.
        EXPECT_LE(c.laidOut.size(), c.start.size() + kMostShownCharacters);
    }
    // There is no fixture to do this here, and host is a local that is destroyed when the test
    // returns.
    Toast::setHost(nullptr, nullptr);
}

} // namespace
} // namespace fenx::ui
