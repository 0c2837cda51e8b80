#pragma once

class QCoreApplication;
class QTranslator;

namespace fenx {

// Puts Qt's own texts (the file choosers and their messages, message-box and dialog buttons, the edit
// menus of text fields) in the program's language, Chinese (zh_CN), whatever the system's language:
// every text of the program is Chinese, and its dialogs must not speak another. Answers the translator
// installed on app (owned by it), or none, with a warning, when Qt's Chinese texts are not installed.
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace fenx
