#include "autocode/AutoCodeSteps.h"
#include "autocode/HtmlSerializer.h"
#include "remote/GlobalRemoteConfig.h"

#include <nlohmann/json.hpp>

namespace fenx::AutoCodeSteps {

namespace {

// A JavaScript string literal that cannot end the script element it sits in.
QString scriptString(const QString& text)
{
    // A JSON string is also a JavaScript string literal: dump adds the surrounding quotes and
    // escapes inner quotes, backslashes and control characters.
    QString literal = QString::fromStdString(nlohmann::json(text.toStdString()).dump());
    // An HTML parser ends a script element at its closing tag even inside a quoted string, so the
    // angle brackets must not appear as such. JavaScript reads the escapes back as the same
    // characters. This has to follow dump, which would otherwise double the backslashes and leave
    // the escapes as visible text.
    literal.replace(u'<', QStringLiteral("\\u003c"));
    literal.replace(u'>', QStringLiteral("\\u003e"));
    return literal;
}

// Leaves the head element open so that each page can add its own title, styles and scripts; the
// caller must close it.
QString pageStart()
{
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html lang=\"en\">\n"
                          "<head>\n"
                          "  <meta charset=\"UTF-8\">\n"
                          "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
}

QString loaderStyle()
{
    // Plain CSS rules, to be placed inside a style element. The ring is 120 px plus two borders of
    // 16 px, 152 px across, so the left margin of -75 px puts its middle within a pixel of the 50%
    // line.
    return QStringLiteral("    #loader {\n"
                          "      position: absolute;\n"
                          "      left: 50%;\n"
                          "      top: 20%;\n"
                          "      z-index: 1;\n"
                          "      margin: -75px 0 0 -75px;\n"
                          "      width: 120px;\n"
                          "      height: 120px;\n"
                          "      border: 16px solid #f3f3f3;\n"
                          "      border-top: 16px solid #3498db;\n"
                          "      border-radius: 50%;\n"
                          "      animation: spin 2s linear infinite;\n"
                          "    }\n"
                          "    @keyframes spin {\n"
                          "      0% { transform: rotate(0deg); }\n"
                          "      100% { transform: rotate(360deg); }\n"
                          "    }\n");
}

// Hides the spinner once the frame has loaded and lets the frame take the height of its page.
QString frameScript()
{
    // The spinner is hidden before the try block, so it goes away even when the height cannot be
    // read. The browser throws when the framed page counts as another origin; the frame then keeps
    // the height its stylesheet gives it. Otherwise a body 1500 px tall sets the frame to 1500px.
    return QStringLiteral(
        "    function frameLoaded(frame) {\n"
        "      document.getElementById(\"loader\").style.display = \"none\";\n"
        "      try {\n"
        "        frame.style.height = frame.contentWindow.document.body.scrollHeight + \"px\";\n"
        "      } catch (e) {\n"
        "        console.log(\"无法访问 iframe 内部的内容。\");\n"
        "      }\n"
        "    }\n");
}

// The spinner comes first so that it exists whenever the frame reports its load.
QString loaderAndFrame(const QString& frameUrl)
{
    // The load handler calls frameLoaded, so the page must define it with frameScript in its head,
    // before the frame can report anything.
    return QStringLiteral("  <div id=\"loader\"></div>\n  <iframe id=\"myFrame\" src=\"") +
           escapeHtmlAttribute(frameUrl) + QStringLiteral("\" onload=\"frameLoaded(this)\"></iframe>\n");
}

} // namespace

QString buildEnterHtml(const GlobalRemoteConfig& config, const QString& bannerImageUrl,
                       const QString& frameUrl, const QString& title)
{
    const AutoCodeParam& param = config.autoCodeParam;
    QString footer = escapeHtmlText(param.shareBottomCopy);
    footer.replace(u'\n', QStringLiteral("<br>"));

    return pageStart() + QStringLiteral("  <title>") + escapeHtmlText(title) +
           QStringLiteral("</title>\n"
                          "  <style>\n"
                          "    body { margin: 0; }\n"
                          "    #banner {\n"
                          "      width: 100%;\n"
                          "      height: 100px;\n"
                          "      background-color: #2F6BFF;\n"
                          "      background-size: cover;\n"
                          "      background-position: center;\n"
                          "      display: flex;\n"
                          "      align-items: center;\n"
                          "      justify-content: center;\n"
                          "    }\n"
                          "    #banner h1 {\n"
                          "      margin: 0;\n"
                          "      color: white;\n"
                          "      font-size: 30px;\n"
                          "      text-shadow: 2px 2px 4px #000000;\n"
                          "    }\n"
                          "    #myFrame {\n"
                          "      width: 100%;\n"
                          "      min-height: 80vh;\n"
                          "      border: none;\n"
                          "    }\n") +
           loaderStyle() +
           QStringLiteral("    .footer {\n"
                          "      text-align: center;\n"
                          "      height: calc(20% - 100px);\n"
                          "    }\n"
                          "    .beautiful-link {\n"
                          "      color: #336699;\n"
                          "      text-decoration: none;\n"
                          "      transition: color 0.3s;\n"
                          "    }\n"
                          "    .beautiful-link:hover {\n"
                          "      color: #6699cc;\n"
                          "    }\n"
                          "  </style>\n"
                          "  <script>\n") +
           frameScript() + QStringLiteral("    var bannerImageUrl = ") + scriptString(bannerImageUrl) +
           QStringLiteral(";\n    var defaultBannerImageUrl = ") +
           scriptString(param.shareTitleDefaultImageUrl) +
           QStringLiteral(
               ";\n"
               "    window.onload = function () {\n"
               "      var banner = document.getElementById(\"banner\");\n"
               "      var image = new Image();\n"
               "      image.onload = function () {\n"
               "        banner.style.backgroundImage = \"url(\" + JSON.stringify(bannerImageUrl) + \")\";\n"
               "      };\n"
               "      image.onerror = function () {\n"
               "        banner.style.backgroundImage = \"url(\" + JSON.stringify(defaultBannerImageUrl) + "
               "\")\";\n"
               "      };\n"
               "      image.src = bannerImageUrl;\n"
               "    };\n"
               "  </script>\n"
               "</head>\n"
               "<body>\n"
               "  <div id=\"banner\"><h1>") +
           escapeHtmlText(title) + QStringLiteral("</h1></div>\n") + loaderAndFrame(frameUrl) +
           QStringLiteral("  <div class=\"footer\">\n"
                          "    <a class=\"beautiful-link\" href=\"") +
           escapeHtmlAttribute(config.officialWebsite) + QStringLiteral("\" target=\"_blank\">") + footer +
           QStringLiteral("</a>\n"
                          "  </div>\n"
                          "</body>\n"
                          "</html>\n");
}

QString buildEmptyEnterHtml(const QString& frameUrl)
{
    // The full height on html and body gives the frame's 100% something to refer to. After
    // loading, frameLoaded sets a pixel height that overrides the 100%, but the minimum of 100vh
    // still holds: in a window 900 px high, a page of 500 px keeps a 900 px frame, while one of
    // 2000 px makes it grow.
    return pageStart() +
           QStringLiteral("  <style>\n"
                          "    html, body { margin: 0; height: 100%; }\n"
                          "    #myFrame {\n"
                          "      width: 100%;\n"
                          "      height: 100%;\n"
                          "      min-height: 100vh;\n"
                          "      border: none;\n"
                          "    }\n") +
           loaderStyle() + QStringLiteral("  </style>\n  <script>\n") + frameScript() +
           QStringLiteral("  </script>\n"
                          "</head>\n"
                          "<body>\n") +
           loaderAndFrame(frameUrl) +
           QStringLiteral("</body>\n"
                          "</html>\n");
}

// Uses no frame, spinner or frame script, since the code runs in this page itself. Four spaces are
// written before the code, and indentation counts in Python. Code as cutChatIntoFiles joins it
// begins with a line break, so the spaces end up on a blank line and the first statement keeps its
// column; keep that leading break when changing either side.
QString buildPyEmptyEnterHtml(const DeploymentSettings& settings, const QString& pythonCode)
{
    // The element's content is markup, so the code is escaped; PyScript reads it back as text.
    return pageStart() + QStringLiteral("  <link rel=\"stylesheet\" href=\"") +
           escapeHtmlAttribute(settings.pyScriptStylesheetUrl()) +
           QStringLiteral("\">\n  <script defer src=\"") + escapeHtmlAttribute(settings.pyScriptScriptUrl()) +
           QStringLiteral("\"></script>\n"
                          "</head>\n"
                          "<body>\n"
                          "  <py-script>\n    ") +
           escapeHtmlText(pythonCode) +
           QStringLiteral("\n  </py-script>\n"
                          "</body>\n"
                          "</html>\n");
}

} // namespace fenx::AutoCodeSteps
