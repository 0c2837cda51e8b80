#pragma once

#include "account/UserBloc.h"
#include "app/BlocWrapper.h"
#include "app/MyApp.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "support/FakeHost.h"
#include "support/LocalBackend.h"
#include "support/OpenPanel.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/history/ChatHistory.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/NoticePanel.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/user/UserPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>

namespace fenx::test {

// The application's host as the runner gives it, over the local service: a desktop window, paths in a
// temporary folder, chat requests to the service, and no reachable remote-configuration host.
class AppWindowTest : public LocalBackendTest {
protected:
    QTemporaryDir dir;
    QWidget window;

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        Platform& platform = services.platform;
        platform.os = OperatingSystem::Linux;
        platform.paths = std::make_shared<FakePaths>(dir.path());
        platform.packageInfo = std::make_shared<FakePackageInfo>();
        platform.windowManager = std::make_shared<FakeWindowManager>(&window);
        services.settings.set(QStringLiteral("remoteConfigHost"), QStringLiteral("http://127.0.0.1:9"));
        // The built-in record's proxy, in the services of every run the test starts.
        services.settings.set(QStringLiteral("defaultProxyUrl"), service->origin());
        services.remote.resetToDefaults();
    }

    // Changes the service's record: each key of changes replaces the record's, or, for an object, the
    // object's keys it names.
    static void changeRecord(const QJsonObject& changes)
    {
        QFile file(QDir(dataDir->path()).filePath(QStringLiteral("FenxInit.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        ASSERT_FALSE(record.isEmpty());
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            QJsonValue value = it.value();
            if (value.isObject() && record.value(it.key()).isObject()) {
                QJsonObject merged = record.value(it.key()).toObject();
                const QJsonObject part = value.toObject();
                for (auto field = part.begin(); field != part.end(); ++field)
                    merged.insert(field.key(), field.value());
                value = merged;
            }
            record.insert(it.key(), value);
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(record).toJson());
    }

    // Clicks the button labelled label under the last message of subType on the chat page.
    static void clickItemButton(ui::DeskNavigation* shell, int subType, const QString& label)
    {
        ui::MessageListView* list = shell->chatPage()->content()->list();
        int index = -1;
        // Checked below, with what was looked for.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                index = int(list->messages().size()) - 1;
                while (index >= 0 && list->messages().at(index).subType != subType)
                    --index;
                return index >= 0;
            },
            5000));
        ASSERT_GE(index, 0) << "no message of sub-type " << subType;
        list->scrollToItem(index);
        const ui::ItemLayout* layout = list->itemLayout(index);
        ASSERT_NE(layout, nullptr);
        for (const ui::ItemButton& button : layout->buttons)
            if (button.label == label) {
                const QPoint at = (button.rect.center() + QPointF(0, list->itemRect(index).top())).toPoint();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        FAIL() << "no button " << label.toStdString();
    }

    // Registers an account in an earlier run, then starts a run in the window and waits until its home
    // shell is shown with that account signed in.
    std::unique_ptr<BlocWrapper> startSignedIn()
    {
        {
            AppWriterRepository earlierRun{services};
            registerFresh(earlierRun);
        }
        auto root =
            std::make_unique<BlocWrapper>(services.platform, services.settings, services.notifier, &window);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return home(*root) != nullptr && !root->userBloc().state().isVisitor(); }, 20000));
        return root;
    }

    // The saved sessions, opened from the user page as a person does; none if they did not open.
    static ui::ChatHistory* openHistory(ui::DeskNavigation* shell)
    {
        shell->navigationBar()->tile(2)->click();
        auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
        if (!userPage)
            return nullptr;
        QTest::mouseClick(userPage->row(QStringLiteral("历史会话")), Qt::LeftButton, {}, QPoint(20, 20));
        static_cast<void>(QTest::qWaitFor(
            [&] { return qobject_cast<ui::ChatHistory*>(shell->userPages()->top()) != nullptr; }, 5000));
        return qobject_cast<ui::ChatHistory*>(shell->userPages()->top());
    }

    // The home shell of a run, once it is the top page.
    static ui::DeskNavigation* home(BlocWrapper& root)
    {
        QWidget* top = root.view().navigator()->top();
        return top ? top->findChild<ui::DeskNavigation*>() : nullptr;
    }

    // Types question into the chat page of shell and waits until its answer has ended; the answer.
    static Message ask(ui::DeskNavigation* shell, AiChatBloc& chat, const QString& question)
    {
        ui::ChatInput* input = shell->chatPage()->input();
        input->field()->setFocus();
        input->field()->insertPlainText(question);
        QTest::keyClick(input->field(), Qt::Key_Return);
        const bool answered = QTest::qWaitFor(
            [&] {
                const QList<Message>& messages = chat.state().messages.messages();
                return !messages.isEmpty() && messages.last().type == kMessageTypeAnswer &&
                       messages.last().status == MsgStatus::success && !messages.last().isBusy();
            },
            30000);
        EXPECT_TRUE(answered);
        return chat.state().messages.messages().last();
    }

    // Clicks at position of widget (its centre when none) with the mouse as the window system delivers a
    // person's click: through its window, from inside a running event loop.
    static void clickThroughWindow(QWidget* widget, std::optional<QPoint> position = {})
    {
        // A notice that popped up meanwhile (the dudo guide) is closed first, as a person would.
        while (auto* notice = openPanel<ui::NoticePanel>())
            notice->button()->click();
        QWidget* top = widget->window();
        ASSERT_NE(top->windowHandle(), nullptr);
        const QPoint inWidget = position.value_or(widget->rect().center());
        // A page that is sliding in or out may cover or carry the widget; a person clicks once it rests.
        std::optional<QPoint> seen;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QPoint now = widget->mapTo(top, inWidget);
                const QWidget* under = top->childAt(now);
                const bool inView = under ? under == widget || widget->isAncestorOf(under)
                                          : widget == top && top->rect().contains(now);
                const bool resting = seen == now;
                seen = now;
                return inView && resting;
            },
            5000));
        const QPoint at = widget->mapTo(top, inWidget);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
            loop.quit();
        });
        loop.exec();
        QCoreApplication::processEvents();
    }

    // Clicks button with the mouse, then the entry labelled label of the menu it opened.
    static void clickMenuEntry(QAbstractButton* button, const QString& label)
    {
        clickThroughWindow(button);
        auto* menu = qobject_cast<QMenu*>(ui::ContextMenuController::instance().current());
        ASSERT_NE(menu, nullptr) << label.toStdString();
        const QList<QAction*> entries = menu->actions();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const QAction* action) { return action->text() == label; });
        ASSERT_NE(entry, entries.end()) << label.toStdString();
        clickThroughWindow(menu, menu->actionGeometry(*entry).center());
    }

    // Clicks the confirm button of the confirmation panel on screen with the mouse.
    static void clickConfirm()
    {
        auto* panel = openPanel<ui::MessagePanel>();
        ASSERT_NE(panel, nullptr);
        clickThroughWindow(panel->confirmButton());
    }

    // A panel of type T whose dialog is on screen.
    template <typename T>
    static T* openPanel()
    {
        return test::openPanel<T>();
    }
};

} // namespace fenx::test
