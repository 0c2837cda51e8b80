/*
 * Drives the kit's asynchronous widgets with real mouse and key events while the test decides when
 * their work ends. The callbacks are coroutines, many of them suspended on a Gate, so the busy
 * state can be examined before the gate is opened. Buttons and dialogs are checked for running one
 * task at a time, for recovering afterwards and for being destroyed while a task is still
 * suspended. The picker has to close its sheet before the chosen task starts, and the input dialog
 * hands its text to a callback. Widgets that delete themselves are followed through a QPointer,
 * which turns null when they are gone.
 */
#include "KitTestSupport.h"
#include "support/ContextGuard.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/AsyncPopPicker.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/MessageInputDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;
using fenx::test::Gate;

namespace {

// Turns the event loop for up to three seconds until the condition holds. The ASSERT leaves only
// this helper, so after a timeout the calling test is marked as failed but goes on with its next
// line.
void waitUntil(const std::function<bool()>& condition)
{
    ASSERT_TRUE(QTest::qWaitFor(condition, 3000));
}

} // namespace

TEST(AsyncButton, RunsOnceAtATimeAndShowsASpinnerMeanwhile)
{
    Gate gate;
    int runs = 0;
    QWidget* seenContext = nullptr;
    auto* button = new AsyncButton(QStringLiteral("确定"), [&](QWidget* context) -> QCoro::Task<> {
        ++runs;
        seenContext = context;
        co_await gate.wait();
    });
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button));

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Neither the second mouse click nor this programmatic one may start the task again: the first
    // click has disabled the button, and click() does nothing on a disabled button.
    button->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenContext, button);
    EXPECT_TRUE(button->isLoading());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty()) << "the spinner takes the label's place";
    auto* spinner = button->findChild<ActivitySpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());

    gate.open();
    waitUntil([&] { return !button->isLoading(); });
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("确定"));
    EXPECT_FALSE(spinner->isVisible());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2) << "a finished task can be started again";
    gate.open();
    // The second run has to end before the button is deleted. The case of a button deleted under a
    // running task has its own test below.
    waitUntil([&] { return !button->isLoading(); });
    delete button;
}

TEST(AsyncButton, FailingOrOutlivedTasksLeaveNothingBroken)
{
    auto* failing = new AsyncButton(QStringLiteral("保存"), [](QWidget*) -> QCoro::Task<> {
        throw std::runtime_error("boom");
        co_return;
    });
    failing->click();
    // No waiting is needed here. The task throws before its first suspension, so it has already
    // ended when click() returns.
    EXPECT_FALSE(failing->isLoading()) << "a failed task gives the button back";
    EXPECT_EQ(failing->text(), QStringLiteral("保存"));
    delete failing;

    Gate gate;
    bool finished = false;
    auto* outlived = new AsyncButton(QStringLiteral("清空"), [&](QWidget*) -> QCoro::Task<> {
        co_await gate.wait();
        finished = true;
    });
    outlived->click();
    // The task is still suspended at this point. When it resumes it reads its captures through the
    // lambda, so the callback has to live longer than the button that was given it.
    delete outlived;
    gate.open();
    // The coroutine refers to the local gate and flag, so the test must not return before it has
    // ended.
    waitUntil([&] { return finished; });
}

TEST(AlertConformDialog, ConfirmRunsOnceAndClosesOnlyOnSuccess)
{
    Gate gate;
    int runs = 0;
    // Captured by reference and read only after the gate opens, so one callback serves both tries:
    // the first returns false and leaves the dialog open, the second returns true and closes it as
    // Accepted.
    bool answer = false;
    AlertConformDialog dialog(QStringLiteral("退出登录"), QStringLiteral("确定要退出吗？"),
                              [&]() -> QCoro::Task<bool> {
                                  ++runs;
                                  co_await gate.wait();
                                  co_return answer;
                              });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.width(), 320);
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("取消"));

    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1) << "a second tap while the action runs is ignored";
    EXPECT_TRUE(dialog.isLoading());
    // Cancel stays usable during the action; the next test clicks it at exactly that moment.
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());

    gate.open();
    waitUntil([&] { return !dialog.isLoading(); });
    EXPECT_TRUE(dialog.isVisible()) << "false keeps the dialog open for another try";
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("确定"));

    answer = true;
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    gate.open();
    waitUntil([&] { return !dialog.isVisible(); });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AlertConformDialog, CancelClosesWithFalseEvenWhileConfirming)
{
    Gate gate;
    bool confirmed = false;
    auto* dialog = new AlertConformDialog(QStringLiteral("注销账号"), QStringLiteral("注销后无法恢复"),
                                          [&]() -> QCoro::Task<bool> {
                                              co_await gate.wait();
                                              confirmed = true;
                                              co_return true;
                                          });
    QPointer<AlertConformDialog> alive(dialog);
    // Closing now also deletes the dialog, and the QPointer tells when that has happened. The
    // dialog is therefore on the heap and has no delete of its own in the test.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    int result = -1;
    // The result is taken from the signal because the dialog can no longer be asked once it is
    // deleted. The initial -1 is neither Rejected (0) nor Accepted (1), so a signal that never
    // came would show.
    QObject::connect(dialog, &QDialog::finished, [&](int r) { result = r; });
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(result, QDialog::Rejected);
    waitUntil([&] { return alive.isNull(); });
    // Opened only after the dialog is gone, so the confirmation resumes and returns true with
    // nothing left to close.
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return confirmed; })) << "the confirmation ends after its dialog";
}

TEST(AsyncPopPicker, ARowClosesTheSheetBeforeItsTaskRuns)
{
    QWidget window;
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<AsyncPopPicker> picker;
    QStringList ran;
    // Starts as true so that the false expected at the end can only have been written by the task.
    bool sheetShownWhenTaskStarted = true;
    QList<AsyncItem> items;
    items << AsyncItem{[&]() -> QCoro::Task<> {
                           // The picker is captured by reference because it is assigned after the
                           // items are built. If it has already been deleted, the null pointer
                           // counts as not shown.
                           sheetShownWhenTaskStarted = picker && picker->isVisible();
                           ran << QStringLiteral("camera");
                           co_return;
                       },
                       QStringLiteral("拍照")};
    items << AsyncItem{[&]() -> QCoro::Task<> {
                           ran << QStringLiteral("album");
                           co_return;
                       },
                       QStringLiteral("从相册选择")};
    picker = AsyncPopPicker::showOver(&window, items, QStringLiteral("更换头像"));
    QWidget* sheet = picker->sheet();
    EXPECT_EQ(sheet->width(), window.width());
    // QRect::bottom() is top + height - 1, so a sheet that ends at the lower edge of the 700 pixel
    // window gives 699.
    EXPECT_EQ(sheet->geometry().bottom(), window.height() - 1);
    // message row, two items, the gap and "取消"
    QLayout* rows = sheet->layout();
    ASSERT_EQ(rows->count(), 5);
    EXPECT_EQ(rows->itemAt(1)->widget()->height(), 52);
    EXPECT_EQ(rows->itemAt(3)->widget()->height(), 10);
    EXPECT_EQ(rows->itemAt(4)->widget()->height(), 50);

    QTest::mouseClick(rows->itemAt(1)->widget(), Qt::LeftButton);
    EXPECT_TRUE(ran.isEmpty()) << "the task waits until the row's handler has returned";
    // The task starts from the event loop, after the click has been handled, and by then the sheet
    // must be hidden.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("camera")});
    EXPECT_FALSE(sheetShownWhenTaskStarted);
    waitUntil([&] { return picker.isNull(); });
}

TEST(AsyncPopPicker, CancelAndTheCoverCloseWithoutRunningAnything)
{
    QWidget window;
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int runs = 0;
    auto task = [&]() -> QCoro::Task<> {
        ++runs;
        co_return;
    };
    // Each way of closing gets a picker of its own, since the previous one has been deleted by the
    // end of its turn.
    for (bool viaCover : {false, true}) {
        QList<AsyncItem> items{AsyncItem{task, QStringLiteral("在线")}};
        QPointer<AsyncPopPicker> picker = AsyncPopPicker::showOver(&window, items);
        QLayout* rows = picker->sheet()->layout();
        // One item, the gap and the cancel row make three, which puts cancel at index 2. In the
        // test above, a message and two items put it at index 4.
        ASSERT_EQ(rows->count(), 3) << "no message row without a message";
        if (viaCover)
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(rows->itemAt(2)->widget(), Qt::LeftButton);
        waitUntil([&] { return picker.isNull(); });
    }
    EXPECT_EQ(runs, 0);
}

TEST(AsyncPopPicker, TheKeyboardStaysInTheSheetAndEscapeClosesIt)
{
    QWidget window;
    window.resize(400, 700);
    auto* field = new QLineEdit(&window);
    window.show();
    // Keyboard focus belongs to the active window. Without this the field might never hold the
    // focus that the last check expects back.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    int runs = 0;
    auto task = [&]() -> QCoro::Task<> {
        ++runs;
        co_return;
    };
    QList<AsyncItem> items{AsyncItem{task, QStringLiteral("在线")}, AsyncItem{task, QStringLiteral("私有")}};
    QPointer<AsyncPopPicker> picker = AsyncPopPicker::showOver(&window, items);
    ASSERT_TRUE(picker->isAncestorOf(QApplication::focusWidget())) << "the sheet takes the keyboard";
    QSet<QWidget*> reached;
    // Eight presses are more than the two items and the cancel row, so the focus has to wrap round
    // instead of running out at the last row. The set of widgets reached shows that it really
    // moves.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
        EXPECT_TRUE(picker->isAncestorOf(QApplication::focusWidget())) << "Tab stays inside the sheet";
    }
    EXPECT_GE(reached.size(), 2) << "Tab goes round the sheet's rows";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    waitUntil([&] { return picker.isNull(); });
    EXPECT_EQ(runs, 0) << "Escape is the cancel row";
    EXPECT_TRUE(field->hasFocus()) << "the focus goes back where it was";
}

TEST(MessageInputDialog, HandsTheTypedTextToOnSave)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    services.platform.os = OperatingSystem::Linux;
    QStringList saved;
    auto* panel = new MessageInputDialog(MessageInputDialog::Options{
        QStringLiteral("保存对话"), QStringLiteral("点击确定，会将当前对话保存到本地"),
        QStringLiteral("你好"), QStringLiteral("输入对话标题"),
        [&](QWidget* context, QString text) -> QCoro::Task<> {
            saved << text;
            // The callback closes the dialog itself, finding it from the widget it was handed, and
            // reports it as accepted.
            closeDialogOf(context, true);
            co_return;
        }});
    QPointer<QDialog> dialog = plainDialog(panel, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(panel->width(), 350);
    EXPECT_EQ(panel->field()->text(), QStringLiteral("你好"));
    EXPECT_EQ(panel->field()->placeholderText(), QStringLiteral("输入对话标题"));

    panel->field()->setFocus();
    // The typed text lands behind the initial title, so “你好” becomes “你好 world”. Had the field
    // selected its text on focus, the title would have been replaced.
    QTest::keyClicks(panel->field(), QStringLiteral(" world"));
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved, QStringList{QStringLiteral("你好 world")});
    waitUntil([&] { return dialog.isNull(); });
}

TEST(MessageInputDialog, CancelClosesWithoutSavingAndEmptyTextIsPassedOn)
{
    QStringList saved;
    // Wraps a plain function in the coroutine form that onSave takes. Both dialogs below share it,
    // so the list must still be empty after the first one is cancelled.
    auto onSave = MessageInputDialog::immediate([&](QWidget*, const QString& text) { saved << text; });

    auto* cancelled =
        new MessageInputDialog({QStringLiteral("重命名"), {}, QStringLiteral("旧名"), {}, onSave});
    QPointer<QDialog> dialog = plainDialog(cancelled, nullptr);
    dialog->show();
    QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
    waitUntil([&] { return dialog.isNull(); });
    EXPECT_TRUE(saved.isEmpty());

    MessageInputDialog emptied({QStringLiteral("重命名"), {}, QStringLiteral("旧名"), {}, onSave});
    emptied.show();
    emptied.field()->clear();
    QTest::mouseClick(emptied.saveButton(), Qt::LeftButton);
    // The expected list holds one empty string, which differs from an empty list: onSave did run.
    // A caller that needs a title has to check for one itself.
    EXPECT_EQ(saved, QStringList{QString()}) << "the dialog itself does not check the text";
}
