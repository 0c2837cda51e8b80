/*
 * Stands in for a gallery: logs the path and reports failure.
 */
#include "ui/picture/GallerySaver.h"

#include <QDebug>

namespace fenx::ui {

bool NoGallerySaver::save(const QString& path)
{
    qWarning().noquote() << "no photo gallery to take" << path;
    return false;
}

} // namespace fenx::ui
