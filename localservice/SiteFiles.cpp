#include "SiteFiles.h"

#include <QStringList>

namespace localservice {

namespace {

const char* const kGuide =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="560" height="320" viewBox="0 0 560 320">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#2F6BFF"/>
      <stop offset="1" stop-color="#8A4DFF"/>
    </linearGradient>
  </defs>
  <rect width="560" height="320" rx="24" fill="url(#sky)"/>
  <text x="280" y="150" font-size="84" font-weight="bold" fill="white" text-anchor="middle"
        font-family="sans-serif">dudo</text>
  <text x="280" y="215" font-size="26" fill="white" text-anchor="middle" font-family="sans-serif">
    一句话，生成你的专属应用</text>
  <rect x="400" y="250" width="120" height="44" rx="22" fill="white"/>
  <text x="460" y="280" font-size="22" fill="#2F6BFF" text-anchor="middle" font-family="sans-serif">dudo</text>
</svg>
)svg";

// The shared page's banner: a wide dark-blue band under the page's white title, so it holds no text.
const char* const kShareBanner =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="200" viewBox="0 0 1200 200">
  <defs>
    <linearGradient id="band" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#1B3FA8"/>
      <stop offset="0.5" stop-color="#2F6BFF"/>
      <stop offset="1" stop-color="#5B2FC9"/>
    </linearGradient>
  </defs>
  <rect width="1200" height="200" fill="url(#band)"/>
  <circle cx="90" cy="40" r="120" fill="white" fill-opacity="0.08"/>
  <circle cx="1110" cy="170" r="140" fill="white" fill-opacity="0.08"/>
  <circle cx="980" cy="30" r="36" fill="white" fill-opacity="0.12"/>
</svg>
)svg";

// The links are relative to the server's root, so they lead back to this service on whatever port
// it listens; they must match the download entries of siteFilePaths.
const char* const kSite = R"html(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>芬铎</title></head>
<body><h1>芬铎</h1><p>本地测试服务的官方网站。</p>
<p><a href="/download/fenx-setup.exe">Windows</a> · <a href="/download/fenx.dmg">macOS</a>
· <a href="/download/fenx.apk">Android</a></p></body></html>
)html";

} // namespace

QStringList siteFilePaths()
{
    return {QStringLiteral("/download/fenx-setup.exe"), QStringLiteral("/download/fenx.dmg"),
            QStringLiteral("/download/fenx.apk"),       QStringLiteral("/site/"),
            QStringLiteral("/site/dudo-guide.png"),     QStringLiteral("/site/share-banner.png")};
}

QByteArray installerBytes()
{
    // Left uninitialized because the loop writes each of the 3 << 20 = 3145728 bytes. The pattern
    // runs 0, 131, 11 (262 % 251), ... and repeats after 251 bytes, a length that does not line up
    // with power-of-two blocks, so a shifted or swapped block shows up.
    QByteArray bytes(kInstallerBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < kInstallerBytes; ++i)
        bytes[i] = char(i * 131 % 251);
    return bytes;
}

HttpAnswer siteFile(const QString& path)
{
    if (path.startsWith(QLatin1String("/download/")))
        return HttpAnswer{200, "application/octet-stream", installerBytes(), {}};
    // The pictures are drawn as SVG under the names the record gives them; readers go by their content.
    if (path == QLatin1String("/site/dudo-guide.png"))
        return HttpAnswer{200, "image/svg+xml", QByteArray(kGuide), {}};
    if (path == QLatin1String("/site/share-banner.png"))
        return HttpAnswer{200, "image/svg+xml", QByteArray(kShareBanner), {}};
    return HttpAnswer{200, "text/html; charset=utf-8", QByteArray(kSite), {}};
}

} // namespace localservice
