#pragma once

#include "HttpAnswer.h"

#include <QString>

namespace localservice {

// The files the remote record points at (see DefaultFenxInitRecord): the installers to download, the
// web site, the dudo guide's picture and the shared page's banner, so every upgrade dialog and shared
// page can be tried against this service.

// The paths served, each answered by siteFile.
QStringList siteFilePaths();
HttpAnswer siteFile(const QString& path);

// Every installer is this many bytes of a fixed pattern, so a download can be checked whole.
constexpr qint64 kInstallerBytes = 3 << 20;
QByteArray installerBytes();

} // namespace localservice
