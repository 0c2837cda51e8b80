#pragma once

#include "platform/HostServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace fenx::test {

// Answers every pick through a real modal file dialog (Qt's own, not the system's), as the runner's picker
// does, so the caller waits in a nested event loop while whatever it left behind is deleted. A timer inside
// that loop types the answer into the dialog's name field and presses Enter, or rejects the dialog when
// there is no answer (the user cancelled).
struct DialogFilePicker final : FilePicker {
    std::optional<QString> answer;
    int asked = 0;

    std::optional<QString> pickFolder(const QString& title) override
    {
        return ask(title, QFileDialog::Directory, QFileDialog::AcceptOpen);
    }
    std::optional<QString> pickOpenFile(const QString& title, const QStringList&) override
    {
        return ask(title, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    }
    std::optional<QString> pickSaveFile(const QString& title, const QString&, const QStringList&) override
    {
        return ask(title, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }

private:
    std::optional<QString> ask(const QString& title, QFileDialog::FileMode mode,
                               QFileDialog::AcceptMode accept)
    {
        ++asked;
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(mode);
        dialog.setAcceptMode(accept);
        QTimer::singleShot(0, &dialog, [&dialog, reply = answer] {
            if (!reply)
                return dialog.reject();
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name) {
                name->setText(*reply);
                QTest::keyClick(name, Qt::Key_Return);
            }
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the file dialog did not take " << reply->toStdString();
                dialog.reject();
            }
        });
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.first());
    }
};

} // namespace fenx::test
