#pragma once

#include "platform/HostServices.h"

namespace fenx {
struct Platform;
}

namespace fenx::runner {

// The file and folder choosers of the desktop, on Qt's dialogs over the active window. Each opens in
// the folder chosen last in any of them, kept in the preferences across runs, or in the person's home
// folder when there is none or it is gone.
class QtFilePicker final : public FilePicker {
public:
    // The preferences are read from platform at each question: they are registered after the picker is
    // made, and registered again by the application. platform must outlive the picker.
    explicit QtFilePicker(const Platform& platform)
        : m_platform(platform)
    {}
    std::optional<QString> pickFolder(const QString& title) override;
    std::optional<QString> pickOpenFile(const QString& title, const QStringList& extensions) override;
    std::optional<QString> pickSaveFile(const QString& title, const QString& suggestedName,
                                        const QStringList& extensions) override;

private:
    QString startFolder() const;
    // Keeps folder as the next start; answers the chosen path, or none for an empty one (cancelled).
    std::optional<QString> chosen(const QString& path, const QString& folder);

    const Platform& m_platform;
};

} // namespace fenx::runner
