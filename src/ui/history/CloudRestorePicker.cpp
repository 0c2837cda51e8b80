/*
 * Lists the backups in the cloud folder and passes the name of the chosen one to a callback; it
 * does no download or import itself. load fills m_entries and the list widget in the same order,
 * so a row number is valid for both, and choose relies on that to turn a row into a name. The note
 * under the list tells that loading is under way, that it failed or that the folder is empty. The
 * dialog is opened first and its rows arrive later.
 */
#include "ui/history/CloudRestorePicker.h"

#include "conversation/CloudBackup.h"
#include "remote/Services.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// Limits the failure text from a listing, so that a long one does not stretch the dialog.
constexpr int kMaxNoteLength = 300;

QString sizeText(std::optional<qint64> size)
{
    if (!size)
        return QStringLiteral("大小未知");
    if (*size < 1024)
        return QStringLiteral("%1 B").arg(*size);
    if (*size < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(*size) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(*size) / (1024 * 1024), 0, 'f', 1);
}

} // namespace

// Makes a two-line text, the name above the date and size. Date and size are optional in a
// listing, and a missing one is replaced by words, so the entry can still be chosen.
QString CloudRestorePicker::entryText(const WebDavEntry& entry)
{
    const QString date = entry.modified
                             ? entry.modified->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : QStringLiteral("日期未知");
    return entry.name + QStringLiteral("\n") + date + QStringLiteral("  ·  ") + sizeText(entry.size);
}

CloudRestorePicker::CloudRestorePicker(Services& services, std::function<void(const QString& name)> chosen,
                                       QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("cloudRestorePicker"));
    setMinimumSize(420, 360);
    auto* title = new QLabel(QStringLiteral("从云端恢复"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    theme::colorText(title, &theme::Tokens::textStrong);
    auto* hint = new QLabel(QStringLiteral("选择一个备份，其中的会话将全部导入本地数据。"), this);
    hint->setWordWrap(true);
    theme::colorText(hint, &theme::Tokens::textSecondary);

    m_list = new QListWidget(this);
    // Eliding in the middle keeps both the start and the end of a long file name readable.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_note = new QLabel(this);
    // Failure texts are shown as they come, so markup in them must not be rendered.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    theme::colorText(m_note, &theme::Tokens::textSecondary);

    m_restore = new QPushButton(QStringLiteral("恢复"), this);
    // No row is current yet. The button follows currentRowChanged from here on.
    m_restore->setEnabled(false);
    m_restore->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialogOf(this); });
    connect(m_restore, &QPushButton::clicked, this, [this] { choose(m_list->currentRow()); });
    // The row is -1 when there is no current item, for example after load has cleared the list,
    // and the button is then disabled.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_restore->setEnabled(row >= 0); });
    // A double click takes the same way as the button, including the range check in choose.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { choose(m_list->currentRow()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_restore);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(hint);
    column->addWidget(m_list, 1);
    column->addWidget(m_note);
    column->addLayout(buttons);
}

QString CloudRestorePicker::note() const
{
    return m_note->text();
}

// Can be called again to refresh. The old rows go before the wait, so an outdated entry cannot be
// chosen while the new listing is on its way.
QCoro::Task<> CloudRestorePicker::load()
{
    // The picker may be closed during the request; the check after the wait comes before members
    // are used again.
    const QPointer<CloudRestorePicker> self(this);
    m_list->clear();
    m_entries.clear();
    m_note->setText(QStringLiteral("正在读取云端备份…"));
    const WebDavList listed = co_await listCloudBackups(m_services);
    if (!self)
        co_return;
    // Without entries the listing failed, and the list stays empty with the reason in the note. An
    // empty set of entries is not a failure and is handled below.
    if (!listed.entries) {
        m_note->setText(listed.failure.left(kMaxNoteLength));
        co_return;
    }
    // Rows are added in the order of m_entries, which must stay so: sorting or filtering just the
    // widget would make choose return the wrong name.
    m_entries = *listed.entries;
    for (const WebDavEntry& entry : m_entries)
        m_list->addItem(entryText(entry));
    m_note->setText(m_entries.isEmpty() ? QStringLiteral("云端文件夹中没有备份") : QString());
}

// A row outside the entries is ignored, such as the -1 that currentRow gives without a selection.
void CloudRestorePicker::choose(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    // The name and the callback are copied to locals because closing the dialog can end this
    // object's life; after the close no member is used.
    const QString name = m_entries[row].name;
    // Told after the dialog has closed, so what follows is not shown under it.
    const auto chosen = m_chosen;
    closeDialogOf(this, true);
    chosen(name);
}

void openCloudRestorePicker(Services& services, QWidget* parent,
                            std::function<void(const QString& name)> chosen)
{
    auto* picker = new CloudRestorePicker(services, std::move(chosen));
    // Opened before loading, so the user sees the loading note at once. load returns at its first
    // wait, and its task is dropped because the coroutine guards itself.
    plainDialog(picker, parent)->open();
    picker->load();
}

} // namespace fenx::ui
