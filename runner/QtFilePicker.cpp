#include "QtFilePicker.h"

#include "platform/Platform.h"
#include "storage/PreferenceKeys.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace fenx::runner {

namespace {

QString filter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return patterns.join(QLatin1Char(' '));
}

} // namespace

std::optional<QString> QtFilePicker::pickFolder(const QString& title)
{
    const QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder());
    return chosen(folder, folder);
}

std::optional<QString> QtFilePicker::pickOpenFile(const QString& title, const QStringList& extensions)
{
    const QString file =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder(), filter(extensions));
    return chosen(file, QFileInfo(file).absolutePath());
}

std::optional<QString> QtFilePicker::pickSaveFile(const QString& title, const QString& suggestedName,
                                                  const QStringList& extensions)
{
    const QString start = QDir(startFolder()).filePath(suggestedName);
    const QString file =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter(extensions));
    return chosen(file, QFileInfo(file).absolutePath());
}

QString QtFilePicker::startFolder() const
{
    // Without a folder Qt's dialogs open in the process's working folder, which means nothing to a person.
    const Preferences* preferences = m_platform.preferences.get();
    const QString last =
        preferences ? preferences->getString(prefkeys::kLastPickerFolder).value_or(QString()) : QString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

std::optional<QString> QtFilePicker::chosen(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return std::nullopt;
    if (Preferences* preferences = m_platform.preferences.get())
        preferences->setString(prefkeys::kLastPickerFolder, folder);
    return path;
}

} // namespace fenx::runner
