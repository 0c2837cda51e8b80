#pragma once

#include "platform/HostServices.h"
#include "support/FakeWindowManager.h"

#include <QDir>

namespace fenx::test {

// Host services over a temporary folder, for start-up tests.
struct FakePaths final : StandardPaths {
    explicit FakePaths(QString root)
        : root(std::move(root))
    {}
    QString applicationSupportDir() const override { return root; }
    QString documentsDir() const override { return root; }
    QString temporaryDir() const override { return root; }
    QString root;
};

struct FakePackageInfo final : PackageInfoSource {
    PackageInfo packageInfo() const override
    {
        return PackageInfo{QStringLiteral("fenx"), QStringLiteral("1.9.6"), QStringLiteral("1")};
    }
};

// Keeps the text put on the clipboard.
struct FakeClipboard final : Clipboard {
    void setText(const QString& value) override { copied = value; }
    QString text() const override { return copied; }
    QString copied;
};

// Answers every pick with the folder or file set beforehand (none: the user cancelled), counting the
// questions.
struct FakeFilePicker final : FilePicker {
    std::optional<QString> folder;
    std::optional<QString> file;
    int asked = 0;
    std::optional<QString> pickFolder(const QString&) override
    {
        ++asked;
        return folder;
    }
    std::optional<QString> pickOpenFile(const QString&, const QStringList&) override
    {
        ++asked;
        return file;
    }
    std::optional<QString> pickSaveFile(const QString&, const QString& suggestedName,
                                        const QStringList&) override
    {
        ++asked;
        suggested = suggestedName;
        return file;
    }
    QString suggested; // the name the last save question offered
};

// Records the addresses opened in the browser and the folders shown.
struct FakeUrlOpener final : UrlOpener {
    QStringList opened;
    QStringList folders;

protected:
    bool openWebUrl(const QUrl& url) override
    {
        opened.append(url.toString());
        return true;
    }
    bool openLocalFolder(const QString& path) override
    {
        folders.append(path);
        return true;
    }
};

} // namespace fenx::test
