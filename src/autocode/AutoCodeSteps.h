#pragma once

#include "chat/Tuple2.h"
#include "remote/AliyunOSSModel.h"
#include "remote/Services.h"

#include <QCoro/QCoroTask>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace fenx {
class ObjectStorageClient;
}

// The stateless steps that turn a generated answer into a small web site on disk.
namespace fenx::AutoCodeSteps {

// Cuts an answer into files (name, text): the fenced code blocks with the names written before them.
// An answer holding Python gives the single file "python.py" with all of its Python blocks.
QList<Tuple2> parseChat(const QString& answer);

// The local stylesheets and scripts an HTML page refers to, in document order (stylesheets first);
// none for a page beyond the bounds of HtmlBounds.h.
QStringList parseHtmlLink(const QString& html);

// An HTML block of an answer as it is written out, with its local references.
struct FixedHtml {
    QString page;
    QStringList links;
};
// The page with <meta charset="UTF-8"> added as the last child of its head, written back as text, and
// parseHtmlLink of it, from one parse; none when the page is beyond the bounds of HtmlBounds.h.
std::optional<FixedHtml> fixHtml(const QString& html);

// "fenx_auto_code_" followed by the lower-case hex MD5 of the answer's UTF-8 bytes.
QString spellFolderName(const QString& answer);
// The answer's spell folder in the application support directory; "" when there is no such directory.
QString spellFolderPath(const AppContext& context, const QString& answer);

// A file in every spell folder, written last: a folder without it was not written to the end.
inline const QString kCompleteMarker = QStringLiteral(".fenx_complete");

// What writing an answer's spell folder gave.
struct SpellFolderResult {
    // (spell folder path, entry file name), or ("", "") when there is no folder.
    Tuple2 folder;
    // There is no folder because an HTML page of the answer is too large or nests too deeply.
    bool pageRefused = false;
};
// Writes the answer's files and the entry pages to its spell folder in the application support
// directory, once per distinct answer. No folder when the answer holds no file that can be written
// inside the folder, holds a page beyond the bounds of HtmlBounds.h, or the folder could not be written.
SpellFolderResult makeSpellFolder(const Services& services, const QString& answer);
// The folder of makeSpellFolder.
Tuple2 chatToFiles(const Services& services, const QString& answer);
// Whether a spell folder was written to the end: it holds the marker, or, written before there was a
// marker, its last entry page is whole.
bool isCompleteSpellFolder(const QString& folder);
// Removes what a killed write left in the application support directory: the folders a spell folder
// is written in before it takes its name, and spell folders that are not complete (makeSpellFolder
// would write them anew). Meant for start-up, before any spell folder is written.
void clearUnfinishedSpellFolders(const AppContext& context);

// The framed page with banner and the record's footer; title and addresses are escaped for the page.
QString buildEnterHtml(const GlobalRemoteConfig& config, const QString& bannerImageUrl,
                       const QString& frameUrl, const QString& title);
// Only the frame, filling the window.
QString buildEmptyEnterHtml(const QString& frameUrl);
// A PyScript page that runs the given Python code, with the deployment's PyScript files.
QString buildPyEmptyEnterHtml(const DeploymentSettings& settings, const QString& pythonCode);

// --- uploads
inline const QString kUploadMarker = QStringLiteral("uploaded");
inline const QString kShareFileName = QStringLiteral("TidePortalEnterShare.html");

// The preference key of the upload counter for the local day of the given time.
QString uploadCounterKey(qint64 nowMs);
// Whether one more folder upload is allowed today; counts it when it is.
bool checkUploadLimit(const Services& services);
// The object key of a local file below the folder named folderName.
QString getFileKey(const QString& folderName, const QString& localPath);
// Puts one local file under the object key; whether the store took it.
QCoro::Task<bool> uploadOneFile(ObjectStorageClient& client, QString localPath, QString objectKey);
// Uploads a spell folder once (the marker file remembers it), within the daily limit. Answers
// (public address of "TidePortalEnter.html", "") or ("", the error text for the user).
QCoro::Task<Tuple2> uploadDir(Services& services, QString folderPath,
                              std::optional<AliyunOSSModel> credentials);
// Writes the titled share page into the answer's spell folder and uploads it (at every share or save,
// outside the daily limit). Its public address, or none without credentials or when it failed.
QCoro::Task<std::optional<QString>> saveAndUploadFile(Services& services, QString answer, QString page,
                                                      std::optional<AliyunOSSModel> credentials);

} // namespace fenx::AutoCodeSteps
