/*
 * Checks that Qt's own widgets show Chinese texts once the translations are installed, by reading
 * labels from a message box, a button box, a line edit's menu and a file dialog.
 */
#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

using namespace fenx;

namespace {

// Qt's texts in Chinese for the test's span only, so that other tests meet Qt as it is.
struct ChineseQt {
    std::unique_ptr<QTranslator> translator{installQtTranslations(*QCoreApplication::instance())};
    // This body runs before the member is destroyed, so the translator is taken out of the
    // application before it is deleted.
    ~ChineseQt() { QCoreApplication::removeTranslator(translator.get()); }
};

} // namespace

TEST(QtTranslations, QtsOwnDialogsSpeakChinese)
{
    // Comes before the widgets, which take their texts as they are built.
    ChineseQt chinese;
    ASSERT_TRUE(chinese.translator) << "qtbase_zh_CN.qm is missing: scripts/setup installs it";

    QMessageBox box;
    EXPECT_EQ(box.addButton(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));

    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList actions;
    // Text and shortcut are split by a tab: "粘贴(&P)\tCtrl+V" becomes "粘贴(&P)".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            actions << action->text().section(u'\t', 0, 0); // without the shortcut
    EXPECT_TRUE(actions.contains(QStringLiteral("粘贴(&P)"))) << actions.join(u'|').toStdString();

    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    // Only Qt's own dialog has child labels to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(u'|').toStdString();
}
