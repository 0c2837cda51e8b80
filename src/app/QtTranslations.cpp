/*
 * Loads and installs Qt's Chinese base texts, or warns and returns null.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace fenx {

QTranslator* installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    // Installing is tried only after a successful load; either failure ends in the same branch.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning().noquote() << "Qt's Chinese texts (qtbase_zh_CN.qm) are not in" << folder
                             << "- its dialogs stay in English";
        // Otherwise the unused translator would stay with app, its parent.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace fenx
