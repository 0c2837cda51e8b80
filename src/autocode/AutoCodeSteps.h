#pragma once

#include "chat/Tuple2.h"
#include "remote/AliyunOSSModel.h"

#include <QCoro/QCoroTask>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// The stateless steps that turn a generated answer into a small web site on disk.
namespace fenx::AutoCodeSteps {

// Cuts an answer into files (name, text): the fenced code blocks with the names written before them.
// An answer holding Python gives the single file "python.py" with all of its Python blocks.
QList<Tuple2> parseChat(const QString& answer);

// The local stylesheets and scripts an HTML page refers to, in document order (stylesheets first).
QStringList parseHtmlLink(const QString& html);

// The page with <meta charset="UTF-8"> added as the last child of its head, written back as text.
QString fixHtml(const QString& html);

// "fenx_auto_code_" followed by the lower-case hex MD5 of the answer's UTF-8 bytes.
QString spellFolderName(const QString& answer);
// The answer's spell folder in the application support directory; "" when there is no such directory.
QString spellFolderPath(const QString& answer);

// Writes the answer's files and the entry pages to its spell folder in the application support
// directory, once per distinct answer. Returns (spell folder path, entry file name), or ("", "") when
// the answer holds no file that can be written inside the folder or the folder could not be written.
Tuple2 chatToFiles(const QString& answer);

// The framed page with banner and footer; title and addresses are escaped for the page.
QString buildEnterHtml(const QString& bannerImageUrl, const QString& frameUrl, const QString& title);
// Only the frame, filling the window.
QString buildEmptyEnterHtml(const QString& frameUrl);
// A PyScript page that runs the given Python code.
QString buildPyEmptyEnterHtml(const QString& pythonCode);

// --- uploads
inline const QString kUploadMarker = QStringLiteral("uploaded");
inline const QString kShareFileName = QStringLiteral("TidePortalEnterShare.html");

// The preference key of the upload counter for the local day of the given time.
QString uploadCounterKey(qint64 nowMs);
// Whether one more folder upload is allowed today; counts it when it is.
bool checkUploadLimit();
// The object key of a local file below the folder named folderName.
QString getFileKey(const QString& folderName, const QString& localPath);
// Points the process-wide object-storage client at the credentials' bucket.
void clientInit(const AliyunOSSModel& credentials);
// Puts one local file under the object key; whether the store took it.
QCoro::Task<bool> uploadOneFile(QString localPath, QString objectKey);
// Uploads a spell folder once (the marker file remembers it), within the daily limit. Answers
// (public address of "TidePortalEnter.html", "") or ("", the error text for the user).
QCoro::Task<Tuple2> uploadDir(QString folderPath, std::optional<AliyunOSSModel> credentials);
// Writes the titled share page into the answer's spell folder and uploads it (at every share or save,
// outside the daily limit). Its public address, or none without credentials or when it failed.
QCoro::Task<std::optional<QString>> saveAndUploadFile(QString answer, QString page,
                                                      std::optional<AliyunOSSModel> credentials);

} // namespace fenx::AutoCodeSteps
