#include "autocode/AutoCodeSteps.h"
#include "autocode/ChatFiles.h"
#include "platform/SavedTextFile.h"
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
// Of the files of a spell folder, the entry pages are written after the answer's, and this one last.
const QString kLastEntryPage = QStringLiteral("TidePortalEnterLocal.html");
const QString kStagingTemplate = QStringLiteral(".fenx_auto_code_XXXXXX");

QString supportDirectory(const AppContext& context)
{
    const auto& paths = context.platform.paths;
    return paths ? paths->applicationSupportDir() : QString();
}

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
    return saveTextFile(path, file.item2);
}

// Writes all files, the marker last, to a fresh folder beside the spell folder and moves it into place
// only when complete, so a failed write never leaves a spell folder that a later call would take as
// finished. A killed write leaves the fresh folder, which the next start removes.
bool writeSpellFolder(const QString& supportDir, const QString& spellFolder, const QList<Tuple2>& files)
{
    QTemporaryDir staging(QDir(supportDir).filePath(kStagingTemplate));
    if (!staging.isValid()) {
        qWarning() << "AutoCode: cannot create a folder in" << supportDir << staging.errorString();
        return false;
    }
    const QDir folder(staging.path());
    for (const Tuple2& file : files) {
        if (!writeFile(folder, file))
            return false;
    }
    if (!saveTextFile(folder.filePath(kCompleteMarker), kCompleteMarker))
        return false;
    // What stands under the name is not complete (isCompleteSpellFolder was asked first): it gives way.
    const QFileInfo existing(spellFolder);
    if (existing.isDir() && !existing.isSymLink() && !QDir(spellFolder).removeRecursively())
        qWarning() << "AutoCode: cannot remove the unfinished" << spellFolder;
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

QString spellFolderPath(const AppContext& context, const QString& answer)
{
    const QString supportDir = supportDirectory(context);
    if (supportDir.isEmpty()) {
        qWarning() << "AutoCode: no application support directory";
        return {};
    }
    return QDir(supportDir).filePath(spellFolderName(answer));
}

SpellFolderResult makeSpellFolder(const Services& services, const QString& answer)
{
    const QString spellFolder = spellFolderPath(services, answer);
    if (spellFolder.isEmpty())
        return {};
    const QString supportDir = QFileInfo(spellFolder).path();
    const QString folderName = QFileInfo(spellFolder).fileName();
    ChatFiles chat = cutChatIntoFiles(answer);
    if (chat.pageRefused) {
        qWarning() << "AutoCode: an HTML page of the answer is too large or nests too deeply";
        return SpellFolderResult{{}, true};
    }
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
    if (isCompleteSpellFolder(spellFolder))
        return SpellFolderResult{Tuple2{spellFolder, entry}};

    const auto config = services.remote.current();
    const QString remoteEntry = config->autoCodeParam.shareBaseUrl + folderName + u'/' + entry;
    const QString localEntry = QDir(spellFolder).filePath(entry);
    const QString banner = config->autoCodeParam.shareTitleDefaultImageUrl;
    QList<Tuple2> files = chat.files;
    if (chat.isPython)
        files.append(Tuple2{QStringLiteral("TidePortalEnterPyEmpty.html"),
                            buildPyEmptyEnterHtml(services.settings, chat.files.first().item2)});
    files.append(Tuple2{QStringLiteral("TidePortalEnterEmpty.html"), buildEmptyEnterHtml(remoteEntry)});
    files.append(Tuple2{QStringLiteral("TidePortalEnterLocalEmpty.html"), buildEmptyEnterHtml(localEntry)});
    files.append(Tuple2{QStringLiteral("TidePortalEnter.html"),
                        buildEnterHtml(*config, banner, remoteEntry, kEntryTitle)});
    files.append(Tuple2{QStringLiteral("TidePortalEnterLocal.html"),
                        buildEnterHtml(*config, banner, localEntry, kEntryTitle)});

    if (!QDir().mkpath(supportDir) || !writeSpellFolder(supportDir, spellFolder, files))
        return {};
    return SpellFolderResult{Tuple2{spellFolder, entry}};
}

Tuple2 chatToFiles(const Services& services, const QString& answer)
{
    return makeSpellFolder(services, answer).folder;
}

bool isCompleteSpellFolder(const QString& folder)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(kCompleteMarker)).isFile())
        return true;
    QFile page(dir.filePath(kLastEntryPage));
    if (!page.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = 64;
    if (page.size() > tail && !page.seek(page.size() - tail))
        return false;
    return page.read(tail).trimmed().endsWith("</html>");
}

void clearUnfinishedSpellFolders(const AppContext& context)
{
    const QString supportDir = supportDirectory(context);
    if (supportDir.isEmpty())
        return;
    static const QRegularExpression staging(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kStagingTemplate.chopped(6)) + QStringLiteral("[A-Za-z0-9]{6}")));
    static const QRegularExpression spell(
        QRegularExpression::anchoredPattern(QStringLiteral("fenx_auto_code_[0-9a-f]{32}")));
    // One listing and a look at each spell folder's marker: cheap enough for every start. Links are
    // left alone, so nothing outside the support directory is touched.
    const QDir dir(supportDir);
    const QFileInfoList folders =
        dir.entryInfoList({QStringLiteral("*fenx_auto_code_*")},
                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        const QString name = folder.fileName();
        const bool unfinished = staging.match(name).hasMatch() ||
                                (spell.match(name).hasMatch() && !isCompleteSpellFolder(folder.filePath()));
        if (!unfinished)
            continue;
        if (QDir(folder.filePath()).removeRecursively())
            qInfo() << "AutoCode: removed the unfinished spell folder" << name;
        else
            qWarning() << "AutoCode: cannot remove the unfinished spell folder" << name;
    }
}

} // namespace fenx::AutoCodeSteps
