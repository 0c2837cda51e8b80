#include "autocode/AutoCodeSteps.h"
#include "autocode/ChatFiles.h"
#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace fenx::AutoCodeSteps {

namespace {

const QString kEntryTitle = QStringLiteral("芬铎APP");

// The model chooses the names, so a name is only written when it stays inside the spell folder:
// no absolute path, no drive letter, no backslash (a separator on Windows), no ".." leading out.
bool staysInsideFolder(const QString& name)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.contains(u'\\') || QDir::isAbsolutePath(name) ||
        driveLetter.match(name).hasMatch())
        return false;
    const QString cleaned = QDir::cleanPath(name);
    return cleaned != u"." && cleaned != u".." && !cleaned.startsWith(QStringLiteral("../"));
}

// Which file the entry pages show: "index.html" when present, otherwise the last HTML file.
QString chooseEntry(const QList<Tuple2>& files)
{
    QString entry;
    for (const Tuple2& file : files) {
        if (file.item1.contains(u"html") && entry != u"index.html")
            entry = file.item1;
    }
    return entry;
}

bool writeFile(const QDir& folder, const Tuple2& file)
{
    const QString path = folder.filePath(QDir::cleanPath(file.item1));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning() << "AutoCode: cannot create the folder for" << path;
        return false;
    }
    QFile out(path);
    const QByteArray bytes = file.item2.toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        qWarning() << "AutoCode: cannot write" << path << out.errorString();
        return false;
    }
    return true;
}

// Writes all files to a fresh folder beside the spell folder and moves it into place only when complete,
// so a failed write never leaves a spell folder that a later call would take as finished.
bool writeSpellFolder(const QString& supportDir, const QString& spellFolder, const QList<Tuple2>& files)
{
    QTemporaryDir staging(QDir(supportDir).filePath(QStringLiteral(".fenx_auto_code_XXXXXX")));
    if (!staging.isValid()) {
        qWarning() << "AutoCode: cannot create a folder in" << supportDir << staging.errorString();
        return false;
    }
    const QDir folder(staging.path());
    for (const Tuple2& file : files) {
        if (!writeFile(folder, file))
            return false;
    }
    if (!QDir().rename(staging.path(), spellFolder)) {
        qWarning() << "AutoCode: cannot move the written files to" << spellFolder;
        return false;
    }
    staging.setAutoRemove(false);
    return true;
}

} // namespace

QString spellFolderName(const QString& answer)
{
    return QStringLiteral("fenx_auto_code_") +
           QString::fromLatin1(QCryptographicHash::hash(answer.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString spellFolderPath(const QString& answer)
{
    const auto& paths = AppContext::instance().platform.paths;
    const QString supportDir = paths ? paths->applicationSupportDir() : QString();
    if (supportDir.isEmpty()) {
        qWarning() << "AutoCode: no application support directory";
        return {};
    }
    return QDir(supportDir).filePath(spellFolderName(answer));
}

Tuple2 chatToFiles(const QString& answer)
{
    const QString spellFolder = spellFolderPath(answer);
    if (spellFolder.isEmpty())
        return {};
    const QString supportDir = QFileInfo(spellFolder).path();
    const QString folderName = QFileInfo(spellFolder).fileName();
    ChatFiles chat = cutChatIntoFiles(answer);
    chat.files.removeIf([](const Tuple2& file) {
        if (staysInsideFolder(file.item1))
            return false;
        qWarning() << "AutoCode: not writing a file named outside its folder:" << file.item1;
        return true;
    });
    if (chat.files.isEmpty())
        return {};

    const QString entry = chooseEntry(chat.files);
    // The folder name is the answer's digest: an existing folder already holds these very files.
    if (QFileInfo(spellFolder).isDir())
        return Tuple2{spellFolder, entry};

    const auto config = GlobalRemoteConfig::current();
    const QString remoteEntry = config->autoCodeParam.shareBaseUrl + folderName + u'/' + entry;
    const QString localEntry = QDir(spellFolder).filePath(entry);
    const QString banner = config->autoCodeParam.shareTitleDefaultImageUrl;
    QList<Tuple2> files = chat.files;
    if (chat.isPython)
        files.append(Tuple2{QStringLiteral("TidePortalEnterPyEmpty.html"),
                            buildPyEmptyEnterHtml(chat.files.first().item2)});
    files.append(Tuple2{QStringLiteral("TidePortalEnterEmpty.html"), buildEmptyEnterHtml(remoteEntry)});
    files.append(Tuple2{QStringLiteral("TidePortalEnterLocalEmpty.html"), buildEmptyEnterHtml(localEntry)});
    files.append(
        Tuple2{QStringLiteral("TidePortalEnter.html"), buildEnterHtml(banner, remoteEntry, kEntryTitle)});
    files.append(
        Tuple2{QStringLiteral("TidePortalEnterLocal.html"), buildEnterHtml(banner, localEntry, kEntryTitle)});

    if (!QDir().mkpath(supportDir) || !writeSpellFolder(supportDir, spellFolder, files))
        return {};
    return Tuple2{spellFolder, entry};
}

} // namespace fenx::AutoCodeSteps
