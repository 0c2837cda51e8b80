#pragma once

#include "upgrade/UpgradeChecker.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace fenx {
class Services;
class UpdateDownload;
} // namespace fenx

namespace fenx::ui {

class CappedText;
class ProgressBar;

// The update offer, 320 wide: "发现新版本" with the versions and release notes, then, on Windows, the
// download with its progress and "下载完成" with the folder. "确定" upgrades the platform's way (the
// browser elsewhere); "取消" closes it, stopping a download still running. Either answer is stored as
// the time the offer was last answered.
class UpdatePanel final : public QWidget {
    Q_OBJECT
public:
    enum class Phase {
        Offer,       // the buttons answer the offer
        Connecting,  // the download has started; its size is not known yet
        Downloading, // bytes arrive; the file is in place only once finished
        Done,        // the whole file is in its folder
        Failed,      // the download stopped; "确定" tries again
    };

    UpdatePanel(Services& services, AppUpdateCheckResult result, QWidget* parent = nullptr);
    ~UpdatePanel() override;

    Phase phase() const { return m_phase; }
    qint64 receivedBytes() const { return m_receivedBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    QString downloadDir() const { return m_downloadDir; }

    QLabel* heading() const { return m_heading; }
    QLabel* text() const;
    QLabel* progressText() const { return m_percent; }
    QLabel* sizeText() const { return m_size; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

    void cancel();
    void upgrade();

private:
    void storeAnswer();
    void startDownload(const QString& url);
    void showState();

    Services& m_services;
    AppUpdateCheckResult m_result;
    Phase m_phase = Phase::Offer;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 0;
    QString m_downloadDir;
    QString m_failure; // why the download failed
    std::unique_ptr<UpdateDownload> m_download;
    QLabel* m_heading;
    CappedText* m_text;
    QWidget* m_progressRow;
    ProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_size;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

// Shows the offer in a modal dialog over parent's window that only its buttons close.
QDialog* showUpdateDialog(Services& services, const AppUpdateCheckResult& result, QWidget* parent);

} // namespace fenx::ui
