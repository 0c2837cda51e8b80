#pragma once

#include "remote/WebDavListing.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace fenx {
class Services;
}

namespace fenx::ui {

// "从云端恢复": the backups found in the cloud folder, newest first with their date and size; "恢复"
// hands the chosen one's name on.
class CloudRestorePicker final : public QWidget {
    Q_OBJECT
public:
    CloudRestorePicker(Services& services, std::function<void(const QString& name)> chosen,
                       QWidget* parent = nullptr);

    // Lists the folder again.
    QCoro::Task<> load();
    QListWidget* list() const { return m_list; }
    QString note() const;
    // Restores the entry in row, as "恢复" does.
    void choose(int row);

    // An entry's line: its name, local date and size (or "大小未知").
    static QString entryText(const WebDavEntry& entry);

private:
    Services& m_services;
    std::function<void(const QString& name)> m_chosen;
    QList<WebDavEntry> m_entries;
    QListWidget* m_list;
    QLabel* m_note;
    QPushButton* m_restore;
};

// Opens the picker as a dialog over parent; it closes when a backup is chosen.
void openCloudRestorePicker(Services& services, QWidget* parent,
                            std::function<void(const QString& name)> chosen);

} // namespace fenx::ui
